// The form as state, and the one function that draws it: the first screen,
// every step of the field walk, a repaint (Ctrl-L, a resize, the return from
// a stop) and `calc`'s text output all go through draw_form.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "charges/break_even.h"
#include "form/cell_value.h"
#include "form/form_layout.h"
#include "form/result_panel.h"
#include "record/position.h"
#include "rules/rule_set.h"
#include "terminal/console.h"

// The input fields in the order they are walked.
enum Field { OPEN_TRADE_DATE, OPEN_PRICE, SHARES, CLOSE_TRADE_DATE, CLOSE_PRICE };
constexpr int FIELD_COUNT = CLOSE_PRICE + 1;

// The cell a field's entry is typed into.
Cell cell_of(Field field);

// The hold page's input fields in the order they are walked: each record
// date with its dividend a share, the premium charge a share, the deposit,
// the maintenance ratio and the year's profit so far.
enum HoldField {
  HOLD_RECORD_DATE_1,
  HOLD_DIVIDEND_1,
  HOLD_RECORD_DATE_2,
  HOLD_DIVIDEND_2,
  HOLD_PREMIUM,
  HOLD_DEPOSIT,
  HOLD_MAINTENANCE,
  HOLD_YTD_PROFIT,
};
constexpr int HOLD_FIELD_COUNT = HOLD_YTD_PROFIT + 1;
Cell cell_of(HoldField field);

// The hold page's rows of each record date: the date, and the dividend a
// share its rights bring.
struct RecordDateRows {
  HoldField date;
  HoldField dividend;
};
constexpr std::array<RecordDateRows, HOLD_PAGE_RECORD_DATES> RECORD_DATE_ROWS{
    {{HOLD_RECORD_DATE_1, HOLD_DIVIDEND_1}, {HOLD_RECORD_DATE_2, HOLD_DIVIDEND_2}}};

// What the hold page's fields took, 0 where one took nothing.
using HoldValues = std::array<int64_t, HOLD_FIELD_COUNT>;

// What an input field's cell shows: nothing, the digits of an entry that was
// left, or the value the field took.
enum class Shows { NOTHING, DIGITS, VALUE };
struct InputCell {
  Shows shows = Shows::NOTHING;
  std::string digits;
};

// Where the rules label rows otherwise than the form's lines do.
struct RowLabels {
  // A margin sell's holding cost is the lending fee it pays.
  bool lending_fee = false;
  // Both accounts pay one tax, so the two bottom figures are labelled as the
  // profit after and before it.
  bool profit_by_tax = false;

  friend bool operator==(const RowLabels&, const RowLabels&) = default;
};
RowLabels row_labels(const RuleSet& rules);

// Everything the screen shows, as plain data.
struct FormState {
  std::string rules_line;
  // Whether the rules name the margin terms: row 3 shows those of the
  // position, and row 4 its last day to close, once its opening date is
  // taken.
  bool terms_shown = false;
  Date last_day = 0;  // 0: none
  RowLabels labels;
  // While the selector is up, no form stands below it.
  bool selecting = true;
  // The selector's highlighted line: while selecting, the one the user is on;
  // afterwards the side picked.
  bool buy_highlighted = true;
  // The field being entered: the cursor waits in its cell.
  Field field = OPEN_TRADE_DATE;
  std::array<InputCell, FIELD_COUNT> inputs{};
  // The side picked and the values the input fields took.
  Position entered;
  // A settlement date stays when its trade date's cell is entered again.
  bool open_settle_shown = false;
  bool close_settle_shown = false;
  std::optional<FormResults> results;

  // Whether the rules give the form its hold page, and the page shown.
  bool hold_page = false;
  Page page = Page::TRADES;
  // The hold page's field being entered, and what its fields show and took:
  // a record date, an amount a share in hundredths of a yen, yen, or a
  // ratio in hundredths of a percent.
  HoldField hold_field = HOLD_RECORD_DATE_1;
  std::array<InputCell, HOLD_FIELD_COUNT> hold_inputs{};
  HoldValues hold_values{};
  // The last day with rights of each record date taken, and the maintenance
  // ratio where none is given.
  std::array<Date, HOLD_PAGE_RECORD_DATES> last_days_with_rights{};
  int32_t default_maintenance = 0;
};

// The form as it stands once a position's closing price has been taken
// under the rules, with the side picked in the selector.
FormState calculated_form(const Position& position, const Figures& figures,
                          const BreakEven& break_even, std::string rules_line,
                          const RuleSet& rules);

// The text a cell shows (empty: nothing), and whether it is highlighted.
struct CellText {
  std::string text;
  // A value stands as the cell's place says; typed digits stand from its
  // first column, as they were typed.
  Align align = Align::LEFT;
  bool highlighted = false;
  // Two empty texts look the same, however they would have been aligned.
  friend bool operator==(const CellText& a, const CellText& b) {
    if (a.text.empty() && b.text.empty()) return true;
    return a.text == b.text && a.align == b.align && a.highlighted == b.highlighted;
  }
};

// What the screen shows, as the drawings so far have left it; a new one (or
// one forgotten) stands for a screen to be painted whole.
class ShownForm {
 public:
  // The screen is no longer known: the next drawing clears it and paints
  // everything.
  void forget() { *this = ShownForm(); }
  // The field entry has written into the cell: it shows these digits from
  // its first column.
  void entered(Cell cell, const std::string& digits) {
    const auto index = static_cast<size_t>(cell);
    cells_[index] = {digits, Align::LEFT, false};
    widths_[index] = display_width(digits);
    values_[index] = kept(text_value(digits));
  }

 private:
  friend void draw_form(Console&, const FormState&, ShownForm&);
  // A value as it is kept: a text is compared with the text drawn, since the
  // one it views may not outlive the state it came from.
  static CellValue kept(CellValue value) {
    value.text = {};
    return value;
  }
  // Whether the cell shows this value already, so aligned and highlighted.
  bool shows(size_t index, const CellValue& value, Align align, bool highlighted) const {
    const CellValue& shown = values_[index];
    const CellText& text = cells_[index];
    if (value.form != shown.form) return false;
    switch (value.form) {
      case CellValue::Form::NOTHING:
        return true;
      case CellValue::Form::TEXT:
        if (value.text != text.text) return false;
        break;
      default:
        if (value.number != shown.number || value.days != shown.days) return false;
        break;
    }
    return align == text.align && highlighted == text.highlighted;
  }

  bool painted_ = false;
  bool form_drawn_ = false;
  Page page_ = Page::TRADES;
  // The value each cell's text was formed from, and that text.
  std::array<CellValue, CELL_COUNT> values_{};
  std::array<CellText, CELL_COUNT> cells_{};
  // The columns each cell's text takes, kept beside it so that a text is
  // measured once, when it is written.
  std::array<int, CELL_COUNT> widths_{};
};

// Draws the state over what the screen shows: on an unknown screen the whole
// of it, banner, rules line, selector, the form once the side is picked, and
// every cell; on a known one only the cells whose text has changed, each
// written over what its earlier text covered. The cursor is left in the cell
// of the field being entered, or after the selector while it is up.
void draw_form(Console& console, const FormState& state, ShownForm& shown);
