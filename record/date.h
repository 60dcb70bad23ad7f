// The date types every part of the program shares.
#pragma once

#include <cstdint>

// A calendar date as year * 10000 + month * 100 + day; 0 means "no date".
using Date = int32_t;

// Today's date as the system clock gives it.
struct YearMonthDay {
  int year;   // four digits
  int month;  // 1 to 12
  int day;    // 1 to 31
};
