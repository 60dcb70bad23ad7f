// One position: the trade as it was entered, and the figures it gives at a
// closing price.
#pragma once

#include <cstdint>

#include "record/date.h"
#include "record/price.h"

// A money amount in whole yen.
using Yen = int32_t;

// 0 for a margin buy (buy to open, sell to close), 1 for a margin sell.
using Side = uint8_t;
constexpr Side SIDE_BUY = 0;
constexpr Side SIDE_SELL = 1;

// The kind of margin a position is held on: standard margin (制度信用), which
// falls due some months after its opening trade, or general margin (一般信用),
// which the broker sets no such date for.
enum class MarginKind : uint8_t { STANDARD, GENERAL };

// The table of price steps (呼値の単位) the stock trades on: that of most
// stocks, or the finer one of the TOPIX500 constituents.
enum class TickTable : uint8_t { ORDINARY, TOPIX500 };

// An amount per share in hundredths of a yen (銭), as dividends and the
// daily premium charges are published: 12.5 yen is 1,250.
using Sen = int64_t;

// A record date (権利確定日) the position may be held over, and the dividend a
// share it pays there (0: none, a record date for another right). Both are
// given where one is made: a hold's list is set only as far as its count.
struct RecordDate {
  Date date;
  Sen dividend;
};

// The most record dates one position takes: a hold of up to the six months
// of standard margin holds two or three, a general-margin hold of years more.
constexpr int MAX_RECORD_DATES = 12;

// What the user tells of the hold and the account beyond the trades: the
// record dates it may run over, the premium charge, the deposit and the
// maintenance ratio, and the profit realised in the account earlier in the
// year. Each is optional; only rules that name them (RuleSet::hold) read
// them.
struct HoldInputs {
  // The first record_date_count of them; the rest are never read, and not
  // set for every position that has none.
  RecordDate record_dates[MAX_RECORD_DATES];
  int32_t record_date_count = 0;
  // The sum over the days charged of the premium charge a share (逆日歩),
  // as the user adds up the published daily figures.
  bool premium_given = false;
  Sen premium = 0;
  // The deposit (委託保証金: cash and the value credited for securities).
  bool deposit_given = false;
  Yen deposit = 0;
  // The broker's maintenance ratio in hundredths of a percent (2,000 is
  // 20 %); the rule set's default where not given.
  bool maintenance_given = false;
  int32_t maintenance = 0;
  // The profit already realised this year in the account (may be negative).
  bool ytd_profit_given = false;
  Yen ytd_profit = 0;
};

// The inputs of a position, as the form's fields and the command line take
// them once each has passed its check.
struct Position {
  Side side = SIDE_BUY;
  Date open_trade_date = 0;
  Date open_settle_date = 0;
  Price open_price;
  int32_t shares = 0;
  Date close_trade_date = 0;
  Date close_settle_date = 0;
  Price close_price;
  // Given for the whole run (the options) or for a batch line; only rules
  // that name them read them (RuleSet::margin).
  MarginKind margin = MarginKind::STANDARD;
  TickTable ticks = TickTable::ORDINARY;
  HoldInputs hold;
};

// What the position gives at one closing price: every figure of the form.
struct Figures {
  Yen open_amount = 0;
  Yen close_amount = 0;
  Yen open_commission = 0;
  Yen close_commission = 0;
  Yen management_fee = 0;
  Yen interest = 0;  // negative for a margin sell: a credit
  // The days the interest is charged for, shown beside it.
  int32_t interest_days = 0;
  Yen transaction_tax = 0;
  Yen assessed_tax = 0;
  Yen withholding_tax = 0;
  Yen buy_side_cost = 0;
  Yen net_sale_proceeds = 0;
  Yen assessed_net_profit = 0;
  Yen profit = 0;
  // What holding over record dates and the premium charge cost, each
  // positive where the position pays and negative where it receives, as the
  // interest is; counted in the profit. rights_held is the number of the
  // record dates given whose rights the position holds.
  int32_t rights_held = 0;
  Yen dividend_adjustment = 0;
  Yen transfer_fee = 0;
  Yen premium_charge = 0;
  // What withholding leaves over self-assessment, where it leaves more and
  // the rule set taxes the two apart; otherwise the form's cell stays blank.
  bool withholding_ahead = false;
  int64_t withholding_advantage = 0;

  friend bool operator==(const Figures&, const Figures&) = default;
};

// The figures of the account the position is held in: the deposit it needs
// and the margin call, the year's withholding tax and the cost of a day's
// holding. Each given only where its inputs are (the flags).
struct AccountFigures {
  // From the deposit: the required opening deposit and whether the deposit
  // covers it, the maintenance ratio at the closing price (hundredths of a
  // percent) and the price at which a margin call comes (none found: no
  // such price on the steps).
  bool deposit_given = false;
  Yen required_deposit = 0;
  bool deposit_covers = false;
  int64_t maintenance_ratio = 0;
  bool margin_call_found = false;
  Price margin_call_price;
  // From the year's profit so far: the tax withheld on this trade (negative:
  // a refund).
  bool ytd_given = false;
  Yen withheld_tax = 0;
  // What one more calendar day of holding costs, in hundredths of a yen.
  bool cost_per_day_given = false;
  Sen cost_per_day = 0;
};

// The largest contract amount a position may reach: the top of the commission
// schedule. Keeping typed amounts under it keeps every figure inside 32 bits.
constexpr int64_t MAX_CONTRACT_AMOUNT = 1'000'000'000;
