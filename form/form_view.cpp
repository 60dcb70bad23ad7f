#include "form/form_view.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "charges/position_check.h"
#include "form/cell_value.h"
#include "form/money_text.h"
#include "form/result_panel.h"

namespace {

constexpr std::array<Cell, FIELD_COUNT> FIELD_CELLS{Cell::OPEN_TRADE_DATE, Cell::OPEN_PRICE,
                                                    Cell::SHARES, Cell::CLOSE_TRADE_DATE,
                                                    Cell::CLOSE_PRICE};
constexpr std::array<Cell, HOLD_FIELD_COUNT> HOLD_FIELD_CELLS{
    Cell::RECORD_DATE_1, Cell::DIVIDEND_1, Cell::RECORD_DATE_2, Cell::DIVIDEND_2,
    Cell::PREMIUM,       Cell::DEPOSIT,    Cell::MAINTENANCE,   Cell::YTD_PROFIT};

// Each cell's input field on either page (-1: none), looked up rather than
// searched: every drawing asks it of every cell.
template <size_t N>
constexpr std::array<int8_t, CELL_COUNT> fields_by_cell(const std::array<Cell, N>& cells) {
  std::array<int8_t, CELL_COUNT> fields{};
  for (int8_t& field : fields) field = -1;
  for (size_t f = 0; f < N; ++f) fields[static_cast<size_t>(cells[f])] = static_cast<int8_t>(f);
  return fields;
}
constexpr std::array<int8_t, CELL_COUNT> FIELD_BY_CELL = fields_by_cell(FIELD_CELLS);
constexpr std::array<int8_t, CELL_COUNT> HOLD_FIELD_BY_CELL = fields_by_cell(HOLD_FIELD_CELLS);

// The trade page's input field whose cell this is, if one is.
bool field_of(Cell cell, Field& field) {
  const int f = FIELD_BY_CELL[static_cast<size_t>(cell)];
  if (f < 0) return false;
  field = static_cast<Field>(f);
  return true;
}

// The hold page's input field whose cell this is, if one is.
bool hold_field_of(Cell cell, HoldField& field) {
  const int f = HOLD_FIELD_BY_CELL[static_cast<size_t>(cell)];
  if (f < 0) return false;
  field = static_cast<HoldField>(f);
  return true;
}

// The input of the field, on either page, whose cell this is; none for a
// cell of no field.
const InputCell* input_of(const FormState& state, Cell cell) {
  if (Field field; field_of(cell, field)) return &state.inputs[field];
  if (HoldField field; hold_field_of(cell, field)) return &state.hold_inputs[field];
  return nullptr;
}

// The value a hold field took, as its cell shows it.
CellValue hold_value(const FormState& state, HoldField field) {
  using Form = CellValue::Form;
  const int64_t value = state.hold_values[field];
  switch (field) {
    case HOLD_RECORD_DATE_1:
    case HOLD_RECORD_DATE_2:
      return number_value(Form::DATE, static_cast<Date>(value));
    case HOLD_DIVIDEND_1:
    case HOLD_DIVIDEND_2:
    case HOLD_PREMIUM:
      return number_value(Form::HUNDREDTHS_YEN, value);
    case HOLD_DEPOSIT:
    case HOLD_YTD_PROFIT:
      return number_value(Form::YEN, static_cast<Yen>(value));
    case HOLD_MAINTENANCE:
      return number_value(Form::PERCENT, value);
  }
  return {};
}

// The value an input field took, as its cell shows it.
CellValue entered_value(const FormState& state, Field field) {
  using Form = CellValue::Form;
  const Position& p = state.entered;
  switch (field) {
    case OPEN_TRADE_DATE:
      return number_value(Form::DATE, p.open_trade_date);
    case OPEN_PRICE:
      return number_value(Form::PRICE, p.open_price.tenths());
    case SHARES:
      return number_value(Form::COUNT, p.shares);
    case CLOSE_TRADE_DATE:
      return number_value(Form::DATE, p.close_trade_date);
    case CLOSE_PRICE:
      return number_value(Form::PRICE, p.close_price.tenths());
  }
  return {};
}

// A figure of the hold page: nothing until a closing price is taken, and
// where its inputs are not given.
CellValue hold_result_value(const FormState& state, Cell cell) {
  using Form = CellValue::Form;
  const auto last_day_with_rights = [&](size_t row) -> CellValue {
    if (state.hold_inputs[RECORD_DATE_ROWS[row].date].shows != Shows::VALUE) return {};
    return number_value(Form::DATE, state.last_days_with_rights[row]);
  };
  switch (cell) {
    case Cell::LAST_DAY_WITH_RIGHTS_1:
      return last_day_with_rights(0);
    case Cell::LAST_DAY_WITH_RIGHTS_2:
      return last_day_with_rights(1);
    default:
      break;
  }
  if (!state.results) return {};
  const FormResults& r = *state.results;
  const HoldInputs& hold = r.position.hold;
  const AccountFigures& a = r.account;
  const auto adjustment = [&](size_t row) -> CellValue {
    if (state.hold_values[RECORD_DATE_ROWS[row].date] == 0) return {};
    return r.rights_held[row] ? number_value(Form::YEN, r.adjustments[row])
                              : text_value(RIGHTS_NOT_HELD_TEXT);
  };
  switch (cell) {
    case Cell::DIVIDEND_ADJUSTMENT_1:
      return adjustment(0);
    case Cell::DIVIDEND_ADJUSTMENT_2:
      return adjustment(1);
    case Cell::PREMIUM_CHARGE:
      return hold.premium_given ? number_value(Form::YEN, r.figures.premium_charge) : CellValue{};
    case Cell::DEPOSIT_COVERS:
      if (!a.deposit_given) return {};
      return text_value(a.deposit_covers ? DEPOSIT_COVERS_TEXT : DEPOSIT_SHORT_TEXT);
    case Cell::MAINTENANCE_RATIO:
      return a.deposit_given ? number_value(Form::PERCENT, a.maintenance_ratio) : CellValue{};
    case Cell::WITHHELD_TAX:
      return a.ytd_given ? number_value(Form::YEN, a.withheld_tax) : CellValue{};
    case Cell::TRANSFER_FEE:
      return hold.record_date_count > 0 ? number_value(Form::YEN, r.figures.transfer_fee)
                                        : CellValue{};
    case Cell::REQUIRED_DEPOSIT:
      return a.deposit_given ? number_value(Form::YEN, a.required_deposit) : CellValue{};
    case Cell::MARGIN_CALL_PRICE:
      if (!a.deposit_given) return {};
      return a.margin_call_found ? number_value(Form::PRICE, a.margin_call_price.tenths())
                                 : text_value("----");
    case Cell::COST_PER_DAY:
      return a.cost_per_day_given ? number_value(Form::HUNDREDTHS_YEN, a.cost_per_day)
                                  : CellValue{};
    default:
      return {};
  }
}

CellValue cell_value(const FormState& state, Cell cell) {
  using Form = CellValue::Form;
  const Position& p = state.entered;
  switch (cell) {
    case Cell::RULES_LINE:
      return text_value(state.rules_line);
    case Cell::BUY_LINE:
      return text_value(BUY_LINE);
    case Cell::SELL_LINE:
      return text_value(SELL_LINE);
    case Cell::MARGIN_KIND:
      if (!state.terms_shown) return {};
      return text_value(p.margin == MarginKind::GENERAL ? GENERAL_MARGIN_TEXT
                                                        : STANDARD_MARGIN_TEXT);
    case Cell::TICKS:
      if (!state.terms_shown) return {};
      return text_value(p.ticks == TickTable::TOPIX500 ? TOPIX500_TICKS_TEXT : ORDINARY_TICKS_TEXT);
    case Cell::LAST_DAY:
      // Shown with the opening settlement date, which stands for an opening
      // date taken.
      if (!state.open_settle_shown || state.last_day == 0) return {};
      return number_value(Form::LAST_DAY, state.last_day);
    case Cell::INTEREST_LABEL:
      return state.labels.lending_fee && p.side == SIDE_SELL ? text_value(LENDING_FEE_LABEL)
                                                             : CellValue{};
    case Cell::NET_PROFIT_LABEL:
      return state.labels.profit_by_tax ? text_value(NET_PROFIT_LABEL) : CellValue{};
    case Cell::PROFIT_LABEL:
      return state.labels.profit_by_tax ? text_value(PROFIT_LABEL) : CellValue{};
    case Cell::OPEN_SETTLE_DATE:
      return state.open_settle_shown ? number_value(Form::DATE, p.open_settle_date) : CellValue{};
    case Cell::CLOSE_SETTLE_DATE:
      return state.close_settle_shown ? number_value(Form::DATE, p.close_settle_date) : CellValue{};
    case Cell::PAGE_KEY:
      if (!state.hold_page || state.selecting) return {};
      return text_value(state.page == Page::TRADES ? TO_HOLD_PAGE_TEXT : TO_TRADE_PAGE_TEXT);
    default:
      break;
  }
  if (HoldField field; hold_field_of(cell, field)) {
    const InputCell& input = state.hold_inputs[field];
    if (input.shows == Shows::VALUE) return hold_value(state, field);
    if (input.shows == Shows::DIGITS) return text_value(input.digits);
    // The ratio the figures take where none is given.
    if (field == HOLD_MAINTENANCE && state.default_maintenance != 0) {
      return number_value(Form::PERCENT, state.default_maintenance);
    }
    return {};
  }
  if (place_of(cell).page == Page::HOLD) return hold_result_value(state, cell);
  if (Field field; field_of(cell, field)) {
    const InputCell& input = state.inputs[field];
    if (input.shows == Shows::VALUE) return entered_value(state, field);
    return input.shows == Shows::DIGITS ? text_value(input.digits) : CellValue{};
  }
  return state.results ? result_value(cell, *state.results) : CellValue{};
}

// What a cell shows: its value, aligned as its place says (typed digits stand
// from its first column, as they were typed), and whether it is highlighted.
struct ShownCell {
  CellValue value;
  Align align = Align::LEFT;
  bool highlighted = false;
};

ShownCell shown_cell(const FormState& state, const CellPlace& place) {
  const Cell cell = place.cell;
  ShownCell shown{cell_value(state, cell), place.align, false};
  if (cell == Cell::BUY_LINE) shown.highlighted = state.buy_highlighted;
  if (cell == Cell::SELL_LINE) shown.highlighted = !state.buy_highlighted;
  if (const InputCell* input = input_of(state, cell);
      input != nullptr && input->shows == Shows::DIGITS) {
    shown.align = Align::LEFT;
  }
  return shown;
}

// Writes the cell's new text over its old one: the text at its place,
// aligned in the cell, then what stands behind the cells where the old text
// reached further.
void write_cell(Console& console, const CellPlace& place, Side side, Page page, bool form_drawn,
                const CellText& old, int old_width, const CellText& now, int width) {
  const int column = place.column(side);
  int covered = 0;
  if (!now.text.empty()) {
    // The blanks that align the text in its cell, written beside it.
    static const std::string BLANKS(80, ' ');
    const std::string_view blanks =
        std::string_view(BLANKS).substr(0, static_cast<size_t>(std::max(place.width - width, 0)));
    console.move_cursor(place.row, column);
    if (now.highlighted) console.reverse_video();
    const int blank_columns = static_cast<int>(blanks.size());
    if (now.align == Align::RIGHT) console.write_line_part(blanks, blank_columns);
    console.write_line_part(now.text, width);
    if (now.align != Align::RIGHT) console.write_line_part(blanks, blank_columns);
    if (now.highlighted) console.normal_video();
    covered = std::max(width, place.width);
  }
  // Every text covers its whole cell, typed digits too (the first one
  // blanks it).
  const int old_covered = old.text.empty() ? 0 : std::max(old_width, place.width);
  if (old_covered > covered) {
    const BackgroundText behind =
        background(place.row, column + covered, old_covered - covered, form_drawn, side, page);
    console.move_cursor(place.row, behind.column);
    console.write(behind.text);
  }
}

}  // namespace

Cell cell_of(Field field) { return FIELD_CELLS[field]; }

RowLabels row_labels(const RuleSet& rules) {
  return {.lending_fee = rules.interest.seller_rates == SellerRates::LENDING_FEE_THEN_CREDITED,
          .profit_by_tax = !rules.taxes.withholding_differs()};
}

Cell cell_of(HoldField field) { return HOLD_FIELD_CELLS[field]; }

FormState calculated_form(const Position& position, const Figures& figures,
                          const BreakEven& break_even, std::string rules_line,
                          const RuleSet& rules) {
  FormState state;
  state.rules_line = std::move(rules_line);
  state.terms_shown = rules.margin.terms_named;
  state.labels = row_labels(rules);
  state.last_day = repayment_deadline(position, rules);
  state.selecting = false;
  state.buy_highlighted = position.side == SIDE_BUY;
  state.field = CLOSE_PRICE;
  for (InputCell& input : state.inputs) input.shows = Shows::VALUE;
  state.entered = position;
  state.open_settle_shown = true;
  state.close_settle_shown = true;
  state.results = FormResults{position, figures, break_even};
  return state;
}

void draw_form(Console& console, const FormState& state, ShownForm& shown) {
  // The other page is painted whole.
  if (!shown.painted_ || shown.page_ != state.page) {
    shown = ShownForm();
    shown.painted_ = true;
    shown.page_ = state.page;
    console.clear_screen();
    console.write(std::string(BANNER) + "\n");
  }
  for (const CellPlace& place : CELLS) {
    if (place.row >= HEADER_ROW) {
      // Below the selector there is nothing until a side is picked.
      if (state.selecting) break;
      if (place.page != state.page) continue;
      if (!shown.form_drawn_) {
        console.move_cursor(HEADER_ROW, 1);
        console.write(header_line(state.entered.side, state.page));
        for (const char* line : form_lines(state.page)) console.write(line);
        shown.form_drawn_ = true;
      }
    }
    const size_t index = static_cast<size_t>(place.cell);
    const ShownCell cell = shown_cell(state, place);
    // A text is formed only where its value has changed.
    if (shown.shows(index, cell.value, cell.align, cell.highlighted)) continue;
    shown.values_[index] = ShownForm::kept(cell.value);
    CellText& old = shown.cells_[index];
    CellText now{text_of(cell.value), cell.align, cell.highlighted};
    if (now == old) continue;
    const int width = display_width(now.text);
    write_cell(console, place, state.entered.side, state.page, shown.form_drawn_, old,
               shown.widths_[index], now, width);
    old = std::move(now);
    shown.widths_[index] = width;
  }
  const CellPlace& sell_line = place_of(Cell::SELL_LINE);
  const CellPlace& field =
      place_of(state.page == Page::HOLD ? cell_of(state.hold_field) : cell_of(state.field));
  const CursorPosition wait =
      state.selecting
          ? CursorPosition{sell_line.row, sell_line.column(state.entered.side) + sell_line.width}
          : CursorPosition{field.row, field.column(state.entered.side)};
  const CursorPosition at = console.cursor_position();
  if (at.row != wait.row || at.column != wait.column) console.move_cursor(wait.row, wait.column);
}
