#pragma once
// The spreading of a target value over item copies in proportion to their real values, shared by
// the billing's copies of an invoice and the reprocessing's copies of an invoice copy. The shares
// and the difference are floats; each copy's new real value is its share rounded to the cent.
#include "platform/core/Amount.h"

namespace fat::data {
class ClientDataSet;
}

namespace fat::billing {

// The sum of the real values (PRREAL_SA) of the dataset's rows, as floats.
double SomaValorReal(data::ClientDataSet& copias);

// What the spread leaves to its caller.
struct Rateio {
    // The target less the sum of the real values before the spread, as a float.
    double D = 0;
    // The sum of the new real values.
    Amount R;
    // The sums of the rows' item commissions on billing and on receipt, as they stand after it.
    Amount CF;
    Amount CR;
};

// R14 and R15 over every row, in the dataset's order: each row's share of the target T (its real
// value over the sum S, not 0) rounded to the cent as its new real value, its share of the
// difference as discount (D above 0) or expense, and, on the rows priced with the unbilled
// difference, its item commissions on the new real value. Each row is edited and posted.
Rateio RatearValorReal(data::ClientDataSet& copias, double S, Amount T);

// R16: the first row's real value takes the remainder T - R of the rounded shares.
void ColocarResto(data::ClientDataSet& copias, Amount T, Amount R);

} // namespace fat::billing
