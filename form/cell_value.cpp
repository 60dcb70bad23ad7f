#include "form/cell_value.h"

#include <string>

#include "form/form_layout.h"
#include "form/money_text.h"
#include "record/price.h"

std::string text_of(const CellValue& value) {
  switch (value.form) {
    case CellValue::Form::NOTHING:
      return {};
    case CellValue::Form::TEXT:
      return std::string(value.text);
    case CellValue::Form::YEN:
      return format_yen(static_cast<Yen>(value.number));
    case CellValue::Form::PRICE:
      return format_price(Price::of_tenths(value.number));
    case CellValue::Form::COUNT:
      return std::to_string(value.number);
    case CellValue::Form::DATE:
      return date_text(static_cast<Date>(value.number));
    case CellValue::Form::LAST_DAY:
      return LAST_DAY_LABEL + date_text(static_cast<Date>(value.number));
    case CellValue::Form::INTEREST:
      return format_yen(static_cast<Yen>(value.number)) + " (" + std::to_string(value.days) + ")";
    case CellValue::Form::HUNDREDTHS_YEN:
      return format_hundredths(value.number, YEN_SIGN, "");
    case CellValue::Form::PERCENT:
      return format_hundredths(value.number, "", "%");
  }
  return {};
}
