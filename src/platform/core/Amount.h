#pragma once
#include "platform/core/Decimal.h"

#include <compare>
#include <cstdint>
#include <string>

namespace fat {

// Money as the rules compute it: a signed 64-bit count of ten-thousandths ("amount(4)").
// This is the one place where floats become amounts and back.
class Amount {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Amount() = default;
    static constexpr Amount fromRaw(std::int64_t tenThousandths) { return Amount(tenThousandths); }
    // value × 10000 rounded to the nearest whole number, ties to even; from 2^53 ten-thousandths
    // on (where that product is not exact), the shortest decimal that the double stands for,
    // rounded to four decimals. Raises ConversionError for NaN, infinities and values beyond 64 bits.
    static Amount fromDouble(double value);
    // A float count of ten-thousandths rounded to the nearest whole number, ties to even.
    static Amount fromRawDouble(double tenThousandths);
    // Exact for scales up to 4; a finer decimal is rounded halves away from zero.
    static Amount fromDecimal(const Decimal& value);

    constexpr std::int64_t raw() const { return raw_; }
    // raw / 10000 as a float.
    double toDouble() const { return static_cast<double>(raw_) / static_cast<double>(Scale); }
    Decimal toDecimal(int scale = 4) const { return Decimal(raw_, 4).rescaled(scale); }
    std::string toString() const { return Decimal(raw_, 4).toString(); }

    // Sums and differences raise ConversionError on overflow instead of wrapping.
    Amount operator+(Amount other) const;
    Amount operator-(Amount other) const;
    Amount operator-() const;
    Amount& operator+=(Amount other) { return *this = *this + other; }
    Amount& operator-=(Amount other) { return *this = *this - other; }

    // Products and quotients the rules take in floating point ("amount(4) of X × Y"): the value as
    // a float, the product or quotient, and back through fromDouble.
    // By a quantity or a factor.
    Amount times(double factor) const { return fromDouble(toDouble() * factor); }
    // By a rate in percent: this × rate / 100, in that order.
    Amount percent(double rate) const { return fromDouble(toDouble() * rate / 100); }
    // By a quantity; a quantity of 0 gives an infinite quotient, which fromDouble rejects.
    Amount dividedBy(double quantity) const { return fromDouble(toDouble() / quantity); }

    // Exact product by a whole count; raises ConversionError on overflow, as + does.
    Amount times(std::int64_t count) const;
    Amount times(int count) const { return times(static_cast<std::int64_t>(count)); }

    // Rounded to n decimals (1 to 37), halves away from zero; from four decimals on the amount is
    // as it was. Raises Error for n outside 1 to 37.
    Amount roundedTo(int decimals) const;
    // Cut to n decimals (0 to 37) toward zero: 33.3399 to two decimals is 33.33, -0.0199 is -0.01.
    Amount truncatedTo(int decimals) const { return dividedTruncatedTo(1, decimals); }
    // The exact quotient by a whole divisor (not 0) cut to n decimals (0 to 37) toward zero: one
    // of n equal instalments, 100.00 in 3 giving 33.33.
    Amount dividedTruncatedTo(std::int64_t divisor, int decimals) const;

    constexpr auto operator<=>(const Amount&) const = default;
    constexpr bool isZero() const { return raw_ == 0; }

private:
    constexpr explicit Amount(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

} // namespace fat
