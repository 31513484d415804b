/*
 * Spreads a target value T over a dataset's copy rows in proportion to their PRREAL_SA values. The
 * caller sums the real values with SomaValorReal and passes that sum to RatearValorReal, which
 * rewrites every row and returns the rounded total R. ColocarResto then adds T - R to the first
 * row, so the new real values add up to T.
 */
#include "billing/RateioCopias.h"

#include "platform/data/ClientDataSet.h"

namespace fat::billing {

double SomaValorReal(data::ClientDataSet& copias) {
    const data::Field& real = copias.fieldByName("PRREAL_SA");
    double S = 0;
    // The loop leaves the cursor past the last row, so later callers reposition it themselves.
    for (copias.first(); !copias.eof(); copias.next()) S += real.asFloat();
    return S;
}

Rateio RatearValorReal(data::ClientDataSet& copias, double S, Amount T) {
    Rateio r;
    r.D = T.toDouble() - S;
    data::Field& real = copias.fieldByName("PRREAL_SA");
    data::Field& comisRec = copias.fieldByName("VRCOMIS_ITEM_SA");
    data::Field& comisFat = copias.fieldByName("VRCOMIS_ITEM_FAT_SA");
    for (copias.first(); !copias.eof(); copias.next()) {
        copias.edit();
        // S must not be 0. For example, with rows of 30 and 70, S = 100 and T = 110, the shares
        // are 30% and 70%, the new values are 33.00 and 77.00, and D = 10 goes out as discounts of
        // 3 and 7.
        const double w = real.asFloat() * 100 / S; // the row's share, in percent
        const Amount novo = T.percent(w).roundedTo(2);
        real.setAsFloat(novo.toDouble());
        r.R += novo;
        // A D of exactly 0 writes an expense of 0 and no discount.
        if (r.D > 0) copias.fieldByName("VRDESCTO_SA").setAsFloat(r.D * w / 100);
        else copias.fieldByName("VRDESPESA_SA").setAsFloat(r.D < 0 ? -r.D * w / 100 : 0.0);
        // Only the copies priced with the unbilled difference carry item commissions.
        if (copias.fieldByName("PRECO_BRUTO_SA").asFloat() != copias.fieldByName("PRECO_SA").asFloat()) {
            const double taxaRec = copias.fieldByName("PERC_COMIS_SA").asFloat();
            const double taxaFat = copias.fieldByName("PERC_COMIS_FAT_SA").asFloat();
            comisRec.setAsFloat(novo.percent(taxaRec).roundedTo(2).toDouble());
            comisFat.setAsFloat(novo.percent(taxaFat).roundedTo(2).toDouble());
        }
        // These sums take every row, including rows whose commissions were not recomputed and so
        // keep their stored values.
        r.CF += comisFat.asAmount();
        r.CR += comisRec.asAmount();
        copias.post();
    }
    return r;
}

void ColocarResto(data::ClientDataSet& copias, Amount T, Amount R) {
    data::Field& real = copias.fieldByName("PRREAL_SA");
    copias.first();
    copias.edit();
    real.setAsFloat((real.asAmount() + T - R).toDouble());
    copias.post();
}

} // namespace fat::billing
