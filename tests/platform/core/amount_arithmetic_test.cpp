// The products, quotients, roundings and cuts the rules take on amounts, against the figures of
// the item copies, the instalments and their commissions.
#include "platform/core/Amount.h"
#include "platform/core/Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using fat::Amount;

namespace {

Amount A(const char* text) { return Amount::fromDecimal(fat::Decimal::parse(text)); }

struct Caso {
    const char* valor;
    double operando;
    const char* esperado;
};

} // namespace

TEST(AmountArithmetic, FloatProductsAndQuotientsRoundTiesToEven) {
    const Caso vezes[] = {
        {"33.3333", 3, "99.9999"},
        {"0.0001", 0.5, "0"},       // 0.5 ten-thousandths: even 0
        {"0.0005", 0.5, "0.0002"},  // 2.5: even 2
        {"0.0007", 0.5, "0.0004"},  // 3.5: even 4
        {"-0.0005", 0.5, "-0.0002"},
        {"-0.99", 1.5, "-1.485"},
        {"-0.01", 0.5, "-0.005"},
    };
    for (const auto& c : vezes)
        EXPECT_EQ(A(c.valor).times(c.operando), A(c.esperado)) << c.valor << " x " << c.operando;

    const Caso dividido[] = {
        {"1000.00", 10, "100.00"}, // gross unit price of 10 units worth 1000.00
        {"400.00", 10, "40.00"},   // unit difference: 1000.00 less 600.00 over 10 units
        {"100.00", 3, "33.3333"},
        {"200.00", 3, "66.6667"},
        {"-0.01", 3, "-0.0033"},
        {"-0.99", 3, "-0.33"},
        {"0.0001", 2, "0"},
        {"0.0005", 2, "0.0002"},
        {"-0.0007", 2, "-0.0004"},
        {"10.00", 2.5, "4.00"},
    };
    for (const auto& c : dividido)
        EXPECT_EQ(A(c.valor).dividedBy(c.operando), A(c.esperado)) << c.valor << " / " << c.operando;
    EXPECT_THROW(A("1.00").dividedBy(0), fat::ConversionError);
}

TEST(AmountArithmetic, PercentIsTheProductByTheRateOverAHundred) {
    const Caso casos[] = {
        {"100.00", 100.0 / 3, "33.3333"}, // a third of the target
        {"80.00", 100.0 / 3, "26.6667"},
        {"400.00", 5, "20.00"},           // 5 % commission of 400.00
        {"0.01", 50, "0.005"},
        {"-0.99", 50, "-0.495"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(A(c.valor).percent(c.operando), A(c.esperado)) << c.valor << " % " << c.operando;
    // Taken as value × rate / 100, not value × (rate / 100): the two differ in the last bit.
    const double taxa = 100.0 * 0.7 / 3;
    EXPECT_EQ(A("123.4567").percent(taxa), Amount::fromDouble(123.4567 * taxa / 100));
}

TEST(AmountArithmetic, WholeCountProductsAreExact) {
    EXPECT_EQ(A("33.33").times(3), A("99.99"));
    EXPECT_EQ(A("-0.99").times(3), A("-2.97"));
    EXPECT_EQ(A("9999999999999.99").times(std::int64_t{-1}), A("-9999999999999.99"));
    EXPECT_THROW(A("922337203685477.5807").times(2), fat::ConversionError);
    EXPECT_THROW(Amount::fromRaw(std::numeric_limits<std::int64_t>::min()).times(-1), fat::ConversionError);
}

TEST(AmountArithmetic, RoundedToHalvesAwayFromZero) {
    struct Arredonda {
        const char* valor;
        int casas;
        const char* esperado;
    };
    const Arredonda casos[] = {
        {"33.3333", 2, "33.33"}, {"26.6667", 2, "26.67"}, {"6.6667", 2, "6.67"},
        {"0.005", 2, "0.01"},    {"-0.005", 2, "-0.01"},  {"0.0049", 2, "0"},
        {"-0.015", 2, "-0.02"},  {"0.25", 1, "0.3"},      {"-0.25", 1, "-0.3"},
        {"-0.01", 1, "0"},       {"-0.99", 1, "-1"},      {"-0.99", 2, "-0.99"},
        {"2.5", 1, "2.5"},       {"1.2345", 3, "1.235"},  {"1.2345", 4, "1.2345"},
        {"-1.2345", 37, "-1.2345"},
    };
    for (const auto& c : casos) EXPECT_EQ(A(c.valor).roundedTo(c.casas), A(c.esperado)) << c.valor << " @" << c.casas;

    for (const int casas : {0, -1, 38}) {
        try {
            (void)A("1.00").roundedTo(casas);
            ADD_FAILURE() << casas;
        } catch (const fat::Error& e) {
            EXPECT_EQ(std::string(e.what()), "Arredondar: casas decimais fora de 1 a 37: " + std::to_string(casas));
        }
    }
}

TEST(AmountArithmetic, TruncatedToCutsTowardZero) {
    struct Corta {
        const char* valor;
        int casas;
        const char* esperado;
    };
    const Corta casos[] = {
        {"33.3399", 2, "33.33"}, {"66.6666", 2, "66.66"}, {"-0.0199", 2, "-0.01"}, {"-0.99", 0, "0"},
        {"-0.99", 1, "-0.9"},    {"-1.9999", 0, "-1"},    {"1.2345", 4, "1.2345"}, {"1.2345", 37, "1.2345"},
        {"0.0099", 2, "0"},
    };
    for (const auto& c : casos) EXPECT_EQ(A(c.valor).truncatedTo(c.casas), A(c.esperado)) << c.valor << " @" << c.casas;
    EXPECT_THROW((void)A("1.00").truncatedTo(-1), fat::Error);
    EXPECT_THROW((void)A("1.00").truncatedTo(38), fat::Error);
}

TEST(AmountArithmetic, InstalmentsAreCutAndTheirCommissionsRounded) {
    // Value, count, instalment (cut to the cent; the remainder goes on the first), commission
    // total and instalment commission (rounded to the cent; its remainder, of either sign, on the
    // first).
    struct Parcelas {
        const char* valor;
        int n;
        const char* parcela;
        const char* primeira;
        const char* comissao;
        const char* parcelaComissao;
        const char* primeiraComissao;
    };
    const Parcelas casos[] = {
        {"100.00", 3, "33.33", "33.34", "10.00", "3.33", "3.34"},
        {"200.00", 3, "66.66", "66.68", "20.00", "6.67", "6.66"},
        {"100.00", 4, "25.00", "25.00", "0", "0", "0"},
        {"-100.00", 3, "-33.33", "-33.34", "-10.00", "-3.33", "-3.34"},
        {"-0.01", 3, "0", "-0.01", "-0.01", "0", "-0.01"},
        {"-0.99", 2, "-0.49", "-0.50", "-0.99", "-0.50", "-0.49"},
    };
    for (const auto& c : casos) {
        const Amount V = A(c.valor);
        const Amount P = V.dividedTruncatedTo(c.n, 2);
        EXPECT_EQ(P, A(c.parcela)) << c.valor;
        EXPECT_EQ(P + (V - P.times(c.n)), A(c.primeira)) << c.valor;
        const Amount C = A(c.comissao);
        const Amount K = C.dividedBy(c.n).roundedTo(2);
        EXPECT_EQ(K, A(c.parcelaComissao)) << c.comissao;
        EXPECT_EQ(K + (C - K.times(c.n)), A(c.primeiraComissao)) << c.comissao;
    }
    // The largest value of a NUMERIC(15,2) column splits without overflow or float noise.
    EXPECT_EQ(A("9999999999999.99").dividedTruncatedTo(3, 2), A("3333333333333.33"));
    EXPECT_EQ(A("-9999999999999.99").dividedTruncatedTo(7, 2), A("-1428571428571.42"));
    EXPECT_EQ(A("100.00").dividedTruncatedTo(-3, 2), A("-33.33"));
    EXPECT_THROW(Amount::fromRaw(std::numeric_limits<std::int64_t>::min()).dividedTruncatedTo(-1, 4),
                 fat::ConversionError);
    EXPECT_THROW(A("1.00").dividedTruncatedTo(0, 2), fat::ConversionError);
}

TEST(AmountArithmetic, CutQuotientMatchesTheQuotientInSixDecimalsCut) {
    // The instalment was once worked out as V / n × 100 taken as an amount (ties to even), its
    // fraction cut off, over 100. For every count a term text can name (1 to 50) the exact cut
    // quotient is the same, also where that product lands on a tie.
    const std::int64_t valores[] = {0,     1,     99,     100,      199,       299,        19999,  29999,
                                    33333, 66666, 999999, 1000001,  12345678,  99999999,   4999950, 7777777,
                                    10,    50,    2999999, 49999999, 123456789, 99999999999};
    for (const std::int64_t m0 : valores) {
        for (const std::int64_t m : {m0, -m0}) {
            for (std::int64_t n = 1; n <= 50; ++n) {
                const std::int64_t num = (m < 0 ? -m : m) * 100; // no overflow: |m| stays below 10^12
                std::int64_t y = num / n;
                const std::int64_t r = num % n;
                if (2 * r > n || (2 * r == n && y % 2 == 1)) ++y;
                const std::int64_t centavos = y / 10000;
                const std::int64_t esperado = (m < 0 ? -centavos : centavos) * 100;
                EXPECT_EQ(Amount::fromRaw(m).dividedTruncatedTo(n, 2).raw(), esperado) << m << " / " << n;
            }
        }
    }
}
