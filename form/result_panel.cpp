#include "form/result_panel.h"

#include "form/cell_value.h"

CellValue result_value(Cell cell, const FormResults& results) {
  using Form = CellValue::Form;
  const Figures& f = results.figures;
  switch (cell) {
    case Cell::CLOSE_SHARES:
      return number_value(Form::COUNT, results.position.shares);
    case Cell::OPEN_AMOUNT:
      return number_value(Form::YEN, f.open_amount);
    case Cell::CLOSE_AMOUNT:
      return number_value(Form::YEN, f.close_amount);
    case Cell::OPEN_COMMISSION:
      return number_value(Form::YEN, f.open_commission);
    case Cell::CLOSE_COMMISSION:
      return number_value(Form::YEN, f.close_commission);
    case Cell::TRANSACTION_TAX:
      return number_value(Form::YEN, f.transaction_tax);
    case Cell::ASSESSED_TAX:
      return number_value(Form::YEN, f.assessed_tax);
    case Cell::MANAGEMENT_FEE:
      return number_value(Form::YEN, f.management_fee);
    case Cell::INTEREST:
      return number_value(Form::INTEREST, f.interest, f.interest_days);
    case Cell::ASSESSED_NET_PROFIT:
      return number_value(Form::YEN, f.assessed_net_profit);
    case Cell::PROFIT:
      return number_value(Form::YEN, f.profit);
    case Cell::BUY_SIDE_COST:
      return number_value(Form::YEN, f.buy_side_cost);
    case Cell::WITHHOLDING_ADVANTAGE:
      // What withholding leaves after its tax, against self-assessment.
      return f.withholding_ahead
                 ? number_value(Form::YEN, static_cast<Yen>(f.withholding_advantage))
                 : CellValue{};
    case Cell::BREAK_EVEN:
      return results.break_even.found ? number_value(Form::PRICE, results.break_even.price.tenths())
                                      : text_value("----");
    default:
      return {};
  }
}
