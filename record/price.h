// A price per share, in tenths of a yen: the stocks with the finest price
// steps are quoted to 0.1 yen. Under rules whose prices are whole yen every
// price is a multiple of ten tenths.
#pragma once

#include <compare>
#include <cstdint>

class Price {
 public:
  constexpr Price() = default;
  static constexpr Price of_tenths(int64_t tenths) { return Price(tenths); }
  static constexpr Price of_yen(int64_t yen) { return Price(yen * 10); }

  constexpr int64_t tenths() const { return tenths_; }
  // Whether the price is a whole number of yen, and that number (truncated
  // toward zero when it is not).
  constexpr bool whole() const { return tenths_ % 10 == 0; }
  constexpr int64_t yen() const { return tenths_ / 10; }

  friend constexpr auto operator<=>(Price, Price) = default;

 private:
  explicit constexpr Price(int64_t tenths) : tenths_(tenths) {}
  int64_t tenths_ = 0;
};

namespace price_detail {
// Whether the value lies strictly within 2^bits either way (in unsigned
// arithmetic, which wraps, so that no value is too large to test).
constexpr bool within_bits(int64_t value, int bits) {
  const uint64_t reach = (uint64_t{1} << bits) - 1;
  return static_cast<uint64_t>(value) + reach <= 2 * reach;
}
}  // namespace price_detail

// The contract amount of that many shares at the price, in yen, truncated
// toward zero (a whole number of 100-share units at any price is whole yen).
// Where the price times the shares fits 64 bits (every price below 1.7
// billion yen either way with fewer than 536 million shares: 2^34 x 2^29), it
// is that product's tenth; otherwise it is formed in two parts, which give the
// same truncation (the yen and the tenths have the price's sign), so that no
// product leaves 64 bits for any price within a billion yen either way, the
// largest contract amount, and any 32-bit share count.
constexpr int64_t amount_of(Price price, int64_t shares) {
  if (price_detail::within_bits(price.tenths(), 34) && price_detail::within_bits(shares, 29)) {
    return price.tenths() * shares / 10;
  }
  return price.yen() * shares + price.tenths() % 10 * shares / 10;
}
