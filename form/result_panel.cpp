#include "form/result_panel.h"

#include <string>

#include "calendar/trading_calendar.h"
#include "charges/position_calc.h"
#include "form/money_text.h"

void blank_cell(Console& console, int row, int column, int width) {
  console.move_cursor(row, column);
  console.write(std::string(static_cast<size_t>(width), ' '));
  console.move_cursor(row, column);
}

void write_cell(Console& console, int row, int column, int width, const std::string& text) {
  blank_cell(console, row, column, width);
  console.write(pad_left(text, width));
}

void show_results(Console& console, const Position& p, Side side, const RuleSet& rules) {
  // A margin buy sells when it closes, a margin sell when it opens; the
  // charges on the sale stand in the selling trade's column.
  const int selling_column = side == SIDE_BUY ? CLOSE_COLUMN : OPEN_COLUMN;
  const Yen management_fee = p.management_fee;

  write_cell(console, 10, CLOSE_COLUMN, WIDE_CELL, std::to_string(p.shares));
  write_cell(console, 12, OPEN_COLUMN, WIDE_CELL, format_yen(p.open_amount));
  write_cell(console, 12, CLOSE_COLUMN, WIDE_CELL, format_yen(p.close_amount));
  write_cell(console, 13, OPEN_COLUMN, WIDE_CELL, format_yen(p.open_commission));
  write_cell(console, 13, CLOSE_COLUMN, WIDE_CELL, format_yen(p.close_commission));
  write_cell(console, 14, selling_column, WIDE_CELL, format_yen(p.transaction_tax));
  write_cell(console, 15, selling_column, WIDE_CELL, format_yen(p.assessed_tax));
  write_cell(console, 16, selling_column, WIDE_CELL, format_yen(management_fee));
  // A long interest text is written whole from the cell's first column.
  const std::string interest_text =
      format_yen(p.interest) + " (" +
      std::to_string(day_count(p.open_settle_date, p.close_settle_date, rules.calendar)) + ")";
  write_cell(console, 17, selling_column, WIDE_CELL, interest_text);
  write_cell(console, 19, CLOSE_COLUMN, WIDE_CELL, format_yen(p.assessed_net_profit));
  write_cell(console, 20, CLOSE_COLUMN, WIDE_CELL, format_yen(p.profit));
  write_cell(console, 19, COST_COLUMN, NARROW_CELL, format_yen(p.buy_side_cost));

  // What withholding leaves after its tax, against self-assessment; the cell
  // is cleared first so that an advantage shown for an earlier price goes.
  // Where a withholding account pays the self-assessed tax, there is nothing
  // to compare.
  blank_cell(console, 20, COST_COLUMN, NARROW_CELL);
  int64_t advantage = 0;
  if (withholding_advantage(p, rules, advantage)) {
    console.write(pad_left(format_yen(static_cast<Yen>(advantage)), NARROW_CELL));
  }
}

void show_break_even(Console& console, const BreakEven& break_even) {
  write_cell(console, 21, CLOSE_COLUMN, WIDE_CELL,
             break_even.found ? format_yen(break_even.price) : std::string("----"));
}
