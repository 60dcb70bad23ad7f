// The texts of the computed figures' cells.
#pragma once

#include <array>

#include "charges/break_even.h"
#include "form/cell_value.h"
#include "form/form_layout.h"
#include "record/position.h"

// The figures on the panel: those of the last closing price taken, which stay
// while earlier fields are entered again.
struct FormResults {
  Position position;
  Figures figures;
  BreakEven break_even;
  // Under rules that name the hold's inputs: the account's figures, and for
  // each record date of the hold page whether the position holds its rights
  // and the dividend adjustment they bring.
  AccountFigures account{};
  std::array<bool, HOLD_PAGE_RECORD_DATES> rights_held{};
  std::array<Yen, HOLD_PAGE_RECORD_DATES> adjustments{};
};

// What one of the figures' cells (from Cell::CLOSE_SHARES to
// Cell::BREAK_EVEN) shows: nothing where there is nothing to show, as for the
// advantage of withholding where a withholding account pays the self-assessed
// tax, and "----" for a break-even price the search found none of within the
// amounts a position can hold.
CellValue result_value(Cell cell, const FormResults& results);
