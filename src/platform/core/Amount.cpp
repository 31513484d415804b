#include "platform/core/Amount.h"

#include "platform/core/Errors.h"

#include <charconv>
#include <cmath>

namespace fat {

Amount Amount::fromDouble(double value) {
    // From 2^53 ten-thousandths on, value × 10000 is no longer exact and would carry the binary
    // noise of the double's last digits into the amount (9999999999999.99, the largest value of a
    // NUMERIC(15,2) column, would become 9999999999999.9904). There the value is read as the
    // shortest decimal that the double stands for.
    const double magnitude = std::fabs(value);
    if (magnitude >= 9007199254740992.0 / static_cast<double>(Scale) && magnitude < 9.2e14) {
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
        return fromDecimal(Decimal::parse(std::string(text, end)));
    }
    return fromRawDouble(value * static_cast<double>(Scale));
}

Amount Amount::fromRawDouble(double tenThousandths) {
    const double scaled = std::nearbyint(tenThousandths); // ties to even
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        throw ConversionError("value out of range for an amount: " + std::to_string(tenThousandths / Scale));
    return Amount(static_cast<std::int64_t>(scaled));
}

Amount Amount::fromDecimal(const Decimal& value) {
    return Amount(value.rescaled(4).unscaled());
}

Amount Amount::operator+(Amount other) const {
    std::int64_t r;
    if (__builtin_add_overflow(raw_, other.raw_, &r)) throw ConversionError("amount overflow");
    return Amount(r);
}

Amount Amount::operator-(Amount other) const {
    std::int64_t r;
    if (__builtin_sub_overflow(raw_, other.raw_, &r)) throw ConversionError("amount overflow");
    return Amount(r);
}

Amount Amount::operator-() const { return Amount() - *this; }

Amount Amount::times(std::int64_t count) const {
    std::int64_t r;
    if (__builtin_mul_overflow(raw_, count, &r)) throw ConversionError("amount overflow");
    return Amount(r);
}

Amount Amount::roundedTo(int decimals) const {
    // As formatting with "##0." and n zeros and reading the text back does. An amount has four
    // decimals, so from four on nothing changes; below, the rounding is exact on the integer count.
    if (decimals < 1 || decimals > 37)
        throw Error("Arredondar: casas decimais fora de 1 a 37: " + std::to_string(decimals));
    if (decimals >= 4) return *this;
    return fromDecimal(Decimal(raw_, 4).rescaled(decimals));
}

Amount Amount::dividedTruncatedTo(std::int64_t divisor, int decimals) const {
    if (decimals < 0 || decimals > 37)
        throw Error("Truncar: casas decimais fora de 0 a 37: " + std::to_string(decimals));
    if (divisor == 0) throw ConversionError("amount divided by zero");
    // Integer division cuts toward zero; cutting the quotient again by 10^k gives the exact
    // quotient cut to 4 - k decimals.
    if (divisor == -1) return -*this; // the one quotient that can overflow
    std::int64_t q = raw_ / divisor;
    if (decimals < 4) {
        std::int64_t unidade = 1;
        for (int i = decimals; i < 4; ++i) unidade *= 10;
        q = q / unidade * unidade;
    }
    return Amount(q);
}

} // namespace fat
