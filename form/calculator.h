// The calculator's main loop: the buy/sell selector, the form and the walk
// through its five input fields, one calculation after another.
#pragma once

#include <string>
#include <utility>

#include "form/console.h"
#include "form/field_entry.h"
#include "form/form_view.h"
#include "interest/rate_table.h"
#include "record/position.h"
#include "rules/rule_set.h"

class Calculator {
 public:
  // The rules line is shown on row 2 (nothing when it is empty).
  Calculator(Console& console, const RateTable& rates, const RuleSet& rules,
             std::string rules_line = {})
      : console_(console), rates_(rates), rules_(rules), rules_line_(std::move(rules_line)) {}
  // Under the 1997 rules.
  Calculator(Console& console, const RateTable& rates);

  // Runs until the user leaves; returns the key that ended the program (ESC,
  // or end of input or a signal). The cursor is then at row 23, column 1.
  KeyCode run();

  const Position& position() const { return position_; }
  Side side() const { return side_; }

 private:
  // The input fields in the order they are walked.
  enum Field { OPEN_TRADE_DATE, OPEN_PRICE, SHARES, CLOSE_TRADE_DATE, CLOSE_PRICE };

  // Clears the screen, writes the banner, runs the selector and draws the form.
  // Returns false when the user left the program from the selector.
  bool new_calculation();
  // Sets the side the user picks; false when the program is to end instead.
  bool select_side();

  FieldEntry read_field(Field field);
  // Handles a number typed into a field; returns the field that is current next.
  Field accept(Field field, int64_t number);
  bool accept_open_trade_date(int64_t number);
  bool accept_open_price(int64_t number);
  bool accept_shares(int64_t number);
  bool accept_close_trade_date(int64_t number);
  bool accept_close_price(int64_t number);

  Console& console_;
  const RateTable& rates_;
  const RuleSet& rules_;
  std::string rules_line_;
  Position position_;
  Side side_ = SIDE_BUY;
  KeyCode exit_key_ = KEY_ESC;
};
