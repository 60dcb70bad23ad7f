#include "form/money_text.h"

#include <gtest/gtest.h>

TEST(FormatYen, GroupsDigitsByThreeAfterTheYenSign) {
  struct Case {
    Yen amount;
    const char* after_yen_sign;
  };
  const Case cases[] = {
      {0, "0"},
      {5, "5"},
      {-5, "-5"},
      {999, "999"},
      {1000, "1,000"},
      {-1234, "-1,234"},
      {100000, "100,000"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {1234567, "1,234,567"},
      {2147483647, "2,147,483,647"},
      {-2147483647, "-2,147,483,647"},
      {INT32_MIN, "-2,147,483,648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(format_yen(c.amount), std::string("¥") + c.after_yen_sign);
  }
}

TEST(FormatYen, LongestTextFitsACellWithRoomToSpare) {
  EXPECT_EQ(display_width(format_yen(-2147483647)), 15);
  EXPECT_EQ(pad_left(format_yen(1000), 16), "          ¥1,000");
}

TEST(FormatPrice, ShowsATenthOnlyWhereThePriceHasOne) {
  EXPECT_EQ(format_price(Price::of_yen(2'592)), "¥2,592");
  EXPECT_EQ(format_price(Price::of_tenths(25'925)), "¥2,592.5");
  EXPECT_EQ(format_price(Price::of_tenths(1)), "¥0.1");
  EXPECT_EQ(format_price(Price::of_tenths(9'999'999'995)), "¥999,999,999.5");
  EXPECT_EQ(format_price(Price::of_tenths(-5)), "¥-0.5");
  EXPECT_EQ(format_price(Price::of_yen(-3'637)), "¥-3,637");
}

TEST(FormatHundredths, GroupsTheWholePartAndDropsTrailingZerosOfItsHundredths) {
  struct Case {
    int64_t amount;
    const char* prefix;
    const char* suffix;
    const char* text;
  };
  const Case cases[] = {
      {0, "", "%", "0%"},
      {2000, "", "%", "20%"},
      {1250, "¥", "", "¥12.5"},
      {205, "¥", "", "¥2.05"},
      {-50, "¥", "", "¥-0.5"},
      {-1, "", "", "-0.01"},
      {99'999, "¥", "", "¥999.99"},
      {100'000, "¥", "", "¥1,000"},
      {-123'456'789, "¥", "", "¥-1,234,567.89"},
      {100'000'000'000, "¥", "", "¥1,000,000,000"},
      {INT64_MAX, "", "", "92,233,720,368,547,758.07"},
      {INT64_MIN, "¥", "", "¥-92,233,720,368,547,758.08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(format_hundredths(c.amount, c.prefix, c.suffix), c.text);
  }
}

TEST(DateText, ShowsYearMonthDayAndWeekday) {
  struct Case {
    Date date;
    const char* text;
  };
  const Case cases[] = {
      {19970305, "1997/03/05 (wed)"}, {19970101, "1997/01/01 (wed)"},
      {19970415, "1997/04/15 (tue)"}, {20000229, "2000/02/29 (tue)"},
      {19981231, "1998/12/31 (thu)"}, {20991231, "2099/12/31 (thu)"},
      {20100910, "2010/09/10 (fri)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(date_text(c.date), c.text);
    EXPECT_EQ(display_width(date_text(c.date)), 16);
  }
}
