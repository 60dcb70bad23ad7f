// The calculator's main loop: the buy/sell selector, the form and the walk
// through its five input fields, one calculation after another, and under
// rules that name the hold's inputs the walk through those on the form's
// second page, which Tab turns to and back. It keeps the form's state and
// draws it with draw_form after every step.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "charges/break_even.h"
#include "form/field_entry.h"
#include "form/form_view.h"
#include "interest/rate_table.h"
#include "record/position.h"
#include "rules/rule_set.h"
#include "terminal/console.h"

class Calculator {
 public:
  // The rules line is shown on row 2 (nothing when it is empty); the margin
  // terms are those of every position, where the rules name them.
  Calculator(Console& console, const RateTable& rates, const RuleSet& rules,
             std::string rules_line = {}, MarginKind margin = MarginKind::STANDARD,
             TickTable ticks = TickTable::ORDINARY)
      : console_(console),
        rates_(rates),
        rules_(rules),
        premises_(premises_of(rules)),
        rules_line_(std::move(rules_line)) {
    state_.entered.margin = margin;
    state_.entered.ticks = ticks;
  }

  // Runs until the user leaves; returns the key that ended the program (ESC,
  // or end of input or a signal). The cursor is then on the last row of the
  // form, at column 1.
  KeyCode run();

  const Position& position() const { return state_.entered; }
  Side side() const { return state_.entered.side; }
  // The figures on the panel: those of the last closing price taken, if any.
  const Figures* figures() const { return state_.results ? &state_.results->figures : nullptr; }

 private:
  // Starts a calculation on a cleared screen and runs the selector. Returns
  // false when the user left the program from the selector.
  bool new_calculation();
  // Sets the side the user picks; false when the program is to end instead.
  bool select_side();

  FieldEntry read_field(Field field);
  FieldEntry read_hold_field(HoldField field);
  // The hold field's cell shows what it took, or nothing where it took none.
  void hold_shown(HoldField field);
  // Turns to the other page, where the rules give the form two.
  void turn_page();
  // Draws the state over what the screen shows.
  void draw();
  // Paints the whole screen again from the state (Ctrl-L, a resize, the
  // return from a stop).
  void repaint();
  // Handles an entry typed into a field; returns the field that is current next.
  Field accept(Field field, const FieldEntry& entry);
  bool accept_open_trade_date(int64_t number);
  bool accept_open_price(const FieldEntry& entry);
  bool accept_shares(int64_t number);
  bool accept_close_trade_date(int64_t number);
  bool accept_close_price(const FieldEntry& entry);
  // The price an entry stands for, if it is one.
  bool price_of(const FieldEntry& entry, Price& price) const;
  // Handles an entry typed into a field of the hold page; returns the field
  // that is current next.
  HoldField accept_hold(HoldField field, const FieldEntry& entry);
  // The value a hold field's entry stands for; false where the field refuses it.
  bool hold_value_of(HoldField field, const FieldEntry& entry, int64_t& value) const;
  // The figures again, with the hold's inputs as they now stand.
  void hold_changed();
  // The hold's inputs the hold page's fields give.
  HoldInputs hold_of(const HoldValues& values) const;
  // The figures of the position at its closing price, with the account's and
  // those of the hold page's record dates.
  FormResults results_of(const Position& p) const;

  Console& console_;
  const RateTable& rates_;
  const RuleSet& rules_;
  // Worked out once for every break-even search under the rules.
  SearchPremises premises_;
  std::string rules_line_;
  KeyCode exit_key_ = KEY_ESC;

  FormState state_;
  ShownForm shown_;
};
