#include "form/calculator.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "charges/account_figures.h"
#include "charges/break_even.h"
#include "charges/hold_charges.h"
#include "charges/position_calc.h"
#include "charges/position_check.h"
#include "charges/price_steps.h"
#include "form/field_entry.h"
#include "form/form_view.h"

KeyCode Calculator::run() {
  bool running = new_calculation();
  while (running) {
    const bool on_hold_page = state_.page == Page::HOLD;
    const Field field = state_.field;
    const HoldField hold_field = state_.hold_field;
    const FieldEntry entry = on_hold_page ? read_hold_field(hold_field) : read_field(field);
    // Digits left in the cell stay there until it is written again.
    if (entry.wrote_cell) {
      InputCell& input = on_hold_page ? state_.hold_inputs[hold_field] : state_.inputs[field];
      input = {Shows::DIGITS, entry.digits};
      shown_.entered(on_hold_page ? cell_of(hold_field) : cell_of(field), entry.digits);
    }
    if (is_exit_key(entry.key)) {
      exit_key_ = entry.key;
      break;
    }
    if (entry.key == KEY_HOME || entry.key == KEY_HELP) {
      running = new_calculation();
    } else if (entry.key == KEY_TAB) {
      turn_page();
    } else if (entry.key == KEY_UP) {
      if (on_hold_page) {
        if (hold_field != HOLD_RECORD_DATE_1) {
          state_.hold_field = static_cast<HoldField>(hold_field - 1);
        }
      } else if (field != OPEN_TRADE_DATE) {
        state_.field = static_cast<Field>(field - 1);
      }
    } else if (on_hold_page) {
      state_.hold_field = accept_hold(hold_field, entry);
    } else {
      state_.field = accept(field, entry);
    }
  }
  console_.move_cursor(FORM_ROWS, 1);
  return exit_key_;
}

void Calculator::draw() { draw_form(console_, state_, shown_); }

void Calculator::repaint() {
  shown_.forget();
  draw();
}

bool Calculator::new_calculation() {
  // The cells are cleared; the values entered last stay behind them until
  // each field takes a new one, as the walk makes it do before any later
  // field uses them.
  FormState next;
  next.rules_line = rules_line_;
  next.terms_shown = rules_.margin.terms_named;
  next.labels = row_labels(rules_);
  next.hold_page = rules_.hold.named;
  next.default_maintenance = rules_.hold.named ? rules_.hold.default_maintenance : 0;
  next.entered = state_.entered;
  // The hold's inputs are the position's: a new one starts without them.
  next.entered.hold = hold_of(next.hold_values);
  state_ = std::move(next);
  // The screen is cleared for every calculation.
  shown_.forget();
  return select_side();
}

bool Calculator::select_side() {
  for (;;) {
    draw();
    const KeyCode key = console_.read_key();
    if (key == KEY_REDRAW) {
      shown_.forget();
      continue;
    }
    if (key == KEY_ENTER) {
      state_.entered.side = state_.buy_highlighted ? SIDE_BUY : SIDE_SELL;
      state_.selecting = false;
      return true;
    }
    // ESC here only moves the highlight; only the end of input or a signal
    // leaves the program from the selector.
    if (key != KEY_ESC && is_exit_key(key)) {
      exit_key_ = key;
      return false;
    }
    state_.buy_highlighted = !state_.buy_highlighted;
  }
}

FieldEntry Calculator::read_field(Field field) {
  // The closing price stays shown until the first digit of the next one.
  if (field != CLOSE_PRICE) state_.inputs[field] = {};
  draw();
  EntryForm form;
  if ((field == OPEN_PRICE || field == CLOSE_PRICE) &&
      rules_.prices.entry == PriceEntry::ON_STEPS) {
    form.decimals = 1;
  }
  form.turns_page = state_.hold_page;
  return read_number_field(
      console_, [this] { repaint(); }, form);
}

FieldEntry Calculator::read_hold_field(HoldField field) {
  // What the field took stays shown until the first digit of a new entry:
  // RETURN alone keeps it.
  hold_shown(field);
  draw();
  EntryForm form;
  form.turns_page = true;
  switch (field) {
    case HOLD_DIVIDEND_1:
    case HOLD_DIVIDEND_2:
    case HOLD_PREMIUM:
    case HOLD_MAINTENANCE:
      form.decimals = 2;
      break;
    case HOLD_YTD_PROFIT:
      form.takes_sign = true;
      break;
    default:
      break;
  }
  return read_number_field(
      console_, [this] { repaint(); }, form);
}

void Calculator::hold_shown(HoldField field) {
  // 0 stands for a field given nothing.
  state_.hold_inputs[field] = {state_.hold_values[field] != 0 ? Shows::VALUE : Shows::NOTHING, {}};
}

HoldInputs Calculator::hold_of(const HoldValues& values) const {
  HoldInputs hold;
  // The record dates in their order, each with the dividend of its row.
  for (const RecordDateRows& row : RECORD_DATE_ROWS) {
    if (values[row.date] == 0) continue;
    hold.record_dates[hold.record_date_count++] = {static_cast<Date>(values[row.date]),
                                                   values[row.dividend]};
  }
  std::sort(hold.record_dates, hold.record_dates + hold.record_date_count,
            [](const RecordDate& a, const RecordDate& b) { return a.date < b.date; });
  hold.premium_given = values[HOLD_PREMIUM] != 0;
  hold.premium = values[HOLD_PREMIUM];
  hold.deposit_given = values[HOLD_DEPOSIT] != 0;
  hold.deposit = static_cast<Yen>(values[HOLD_DEPOSIT]);
  hold.maintenance_given = values[HOLD_MAINTENANCE] != 0;
  hold.maintenance = hold.maintenance_given ? static_cast<int32_t>(values[HOLD_MAINTENANCE])
                                            : rules_.hold.default_maintenance;
  hold.ytd_profit_given = values[HOLD_YTD_PROFIT] != 0;
  hold.ytd_profit = static_cast<Yen>(values[HOLD_YTD_PROFIT]);
  return hold;
}

FormResults Calculator::results_of(const Position& p) const {
  const PositionFormula formula(p, rates_, rules_);
  FormResults results{p, formula.figures_at(p.close_price), find_break_even(formula, premises_)};
  if (!rules_.hold.named) return results;
  results.account = account_figures(formula, results.figures, p.close_price, rates_);
  for (size_t i = 0; i < RECORD_DATE_ROWS.size(); ++i) {
    const auto date = static_cast<Date>(state_.hold_values[RECORD_DATE_ROWS[i].date]);
    if (date == 0 || !holds_rights(p, date, rules_.calendar)) continue;
    results.rights_held[i] = true;
    results.adjustments[i] = static_cast<Yen>(
        dividend_adjustment(p, state_.hold_values[RECORD_DATE_ROWS[i].dividend], rules_));
  }
  return results;
}

bool Calculator::hold_value_of(HoldField field, const FieldEntry& entry, int64_t& value) const {
  const int64_t number = entry.number;
  // The hundredths typed after the point, if any.
  int64_t hundredths = number * 100;
  if (const size_t point = entry.digits.find('.'); point != std::string::npos) {
    const std::string_view fraction = std::string_view(entry.digits).substr(point + 1);
    if (fraction.size() > 0) hundredths += (fraction[0] - '0') * 10;
    if (fraction.size() > 1) hundredths += fraction[1] - '0';
  }
  // The amounts a share must keep every figure in range at the share count
  // taken, and at that of the figures shown.
  const auto within_limit = [&](int64_t amount) {
    if (field != HOLD_RECORD_DATE_1 && field != HOLD_RECORD_DATE_2 &&
        amount > MAX_CONTRACT_AMOUNT * 100) {
      return false;
    }
    HoldValues values = state_.hold_values;
    values[field] = amount;
    const HoldInputs hold = hold_of(values);
    return hold_within_limit(hold, state_.entered.shares) &&
           (!state_.results || hold_within_limit(hold, state_.results->position.shares));
  };
  value = 0;
  // 0 is none, in every field.
  if (number == 0 && hundredths == 0) return true;
  switch (field) {
    case HOLD_RECORD_DATE_1:
    case HOLD_RECORD_DATE_2: {
      // Before the first, the last day with rights is not known; one date
      // is taken once.
      value = date_of_entry(number, console_.system_date(), rules_);
      const bool taken = std::any_of(
          RECORD_DATE_ROWS.begin(), RECORD_DATE_ROWS.end(), [&](const RecordDateRows& row) {
            return row.date != field && state_.hold_values[row.date] == value;
          });
      return value != 0 && value >= rules_.hold.first_record_date && !taken && within_limit(value);
    }
    case HOLD_DIVIDEND_1:
    case HOLD_DIVIDEND_2:
      value = hundredths;
      return within_limit(value);
    case HOLD_PREMIUM:
      // General margin pays no premium charge.
      value = hundredths;
      return state_.entered.margin != MarginKind::GENERAL && within_limit(value);
    case HOLD_DEPOSIT:
      value = number;
      return value <= MAX_CONTRACT_AMOUNT;
    case HOLD_MAINTENANCE:
      value = hundredths;
      return value <= 100 * 100;
    case HOLD_YTD_PROFIT:
      value = number;
      return value <= MAX_CONTRACT_AMOUNT && value >= -MAX_CONTRACT_AMOUNT;
  }
  return false;
}

void Calculator::hold_changed() {
  state_.entered.hold = hold_of(state_.hold_values);
  for (size_t i = 0; i < RECORD_DATE_ROWS.size(); ++i) {
    const auto date = static_cast<Date>(state_.hold_values[RECORD_DATE_ROWS[i].date]);
    state_.last_days_with_rights[i] = date == 0 ? 0 : last_day_with_rights(date, rules_.calendar);
  }
  // The figures shown take the hold's inputs as they now stand.
  if (state_.results) {
    Position p = state_.results->position;
    p.hold = state_.entered.hold;
    state_.results = results_of(p);
  }
}

void Calculator::turn_page() {
  state_.page = state_.page == Page::TRADES ? Page::HOLD : Page::TRADES;
}

HoldField Calculator::accept_hold(HoldField field, const FieldEntry& entry) {
  const HoldField next =
      field == HOLD_YTD_PROFIT ? HOLD_YTD_PROFIT : static_cast<HoldField>(field + 1);
  // RETURN alone keeps what the field took.
  if (entry.digits.empty()) {
    hold_shown(field);
    return next;
  }
  int64_t value = 0;
  if (!hold_value_of(field, entry, value)) {
    // A refused entry leaves the field as it was, to be entered again.
    hold_shown(field);
    return field;
  }
  state_.hold_values[field] = value;
  hold_shown(field);
  hold_changed();
  return next;
}

Field Calculator::accept(Field field, const FieldEntry& entry) {
  const int64_t number = entry.number;
  switch (field) {
    case OPEN_TRADE_DATE:
      return accept_open_trade_date(number) ? OPEN_PRICE : OPEN_TRADE_DATE;
    case OPEN_PRICE:
      return accept_open_price(entry) ? SHARES : OPEN_PRICE;
    case SHARES:
      return accept_shares(number) ? CLOSE_TRADE_DATE : SHARES;
    case CLOSE_TRADE_DATE:
      return accept_close_trade_date(number) ? CLOSE_PRICE : CLOSE_TRADE_DATE;
    case CLOSE_PRICE:
      // A refused price must not stay on screen as if it had been taken.
      if (!accept_close_price(entry)) state_.inputs[CLOSE_PRICE] = {};
      return CLOSE_PRICE;
  }
  return field;
}

bool Calculator::accept_open_trade_date(int64_t number) {
  Position& p = state_.entered;
  const Date trade_date = date_of_entry(number, console_.system_date(), rules_);
  const TradeDateCheck check = check_open_trade_date(trade_date, rates_, rules_);
  if (check.refusal != Refusal::NONE) return false;
  p.open_trade_date = trade_date;
  p.open_settle_date = check.settle_date;
  state_.last_day = repayment_deadline(p, rules_);
  state_.inputs[OPEN_TRADE_DATE] = {Shows::VALUE, {}};
  state_.open_settle_shown = true;
  return true;
}

bool Calculator::price_of(const FieldEntry& entry, Price& price) const {
  const size_t point = entry.digits.find('.');
  if (point == std::string::npos) return price_of_entry(entry.number, nullptr, rules_, price);
  const std::string_view fraction = std::string_view(entry.digits).substr(point + 1);
  return price_of_entry(entry.number, &fraction, rules_, price);
}

bool Calculator::accept_open_price(const FieldEntry& entry) {
  Price price;
  if (!price_of(entry, price)) return false;
  const PriceSteps& steps = price_steps_of(state_.entered, rules_);
  if (check_open_price(price, steps, rules_) != Refusal::NONE) return false;
  state_.entered.open_price = price;
  state_.inputs[OPEN_PRICE] = {Shows::VALUE, {}};
  return true;
}

bool Calculator::accept_shares(int64_t number) {
  const int64_t shares = shares_of_entry(number, rules_);
  if (check_shares(shares, state_.entered.open_price, rules_) != Refusal::NONE) return false;
  // The hold's amounts a share given before must stay within the limit.
  if (!hold_within_limit(state_.entered.hold, shares)) return false;
  state_.entered.shares = static_cast<int32_t>(shares);
  state_.inputs[SHARES] = {Shows::VALUE, {}};
  return true;
}

bool Calculator::accept_close_trade_date(int64_t number) {
  Position& p = state_.entered;
  const Date trade_date = date_of_entry(number, console_.system_date(), rules_);
  const TradeDateCheck check = check_close_trade_date(p, trade_date, rates_, rules_);
  if (check.refusal != Refusal::NONE) return false;
  p.close_trade_date = trade_date;
  p.close_settle_date = check.settle_date;
  state_.inputs[CLOSE_TRADE_DATE] = {Shows::VALUE, {}};
  state_.close_settle_shown = true;
  return true;
}

bool Calculator::accept_close_price(const FieldEntry& entry) {
  Position& p = state_.entered;
  Price price;
  if (!price_of(entry, price)) return false;
  if (check_close_price(price, p.shares, price_steps_of(p, rules_), rules_) != Refusal::NONE) {
    return false;
  }
  p.close_price = price;
  state_.inputs[CLOSE_PRICE] = {Shows::VALUE, {}};
  state_.results = results_of(p);
  return true;
}
