// Writing the computed figures into the form's cells.
#pragma once

#include "charges/break_even.h"
#include "form/console.h"
#include "form/position.h"

// The figures of the closing price just entered, cell by cell.
void show_results(Console& console, const Position& position, Side side);

// The break-even price at row 21, column 36, or "----" when the search found
// none within the amounts a position can hold.
void show_break_even(Console& console, const BreakEven& break_even);

// Writes a cell: spaces over its width, then the text right-aligned in it.
void write_cell(Console& console, int row, int column, int width, const std::string& text);
