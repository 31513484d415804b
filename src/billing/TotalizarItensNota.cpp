// After the last order of the current pending invoice: spreads the invoice's target value over
// its item copies, sets each copy's discount or expense share and item commissions, and sums the
// commissions into the invoice.
#include "datamodule/TDM.h"
#include "billing/GeraParcial.h"

#include "billing/RateioCopias.h"
#include "platform/core/Format.h"
#include "platform/data/DataSetGuards.h"

#include <string>

namespace fat {

void TDM::TotalizarItensNota() {
    data::Field& valorPed = cdsGera.fieldByName("VALORPED");
    const Amount valorNota = cdsGera.fieldByName("VALOR_NS").asAmount();
    Amount CF, CR;
    {
        // R13: the target.
        // Only the copies of this invoice (branch, number and series) while the block lives.
        data::TemporaryFilter copias(cdsItens, "FILIAL_NF = " + std::to_string(cdsGera.fieldByName("FILIAL_NS").asInteger()) +
                                                   " AND DOCTO_SA = " + QuotedStr(cdsGera.fieldByName("DOCTO_NS").asString()) +
                                                   " AND SERIE_SA = " + QuotedStr(cdsGera.fieldByName("SERIE_NS").asString()));
        const double S = billing::SomaValorReal(cdsItens);
        if (S == 0) return;
        const Amount pedido = valorPed.asAmount();
        const Amount T = billing::GeraParcial(*this, valorNota, pedido) ? pedido - valorNota : pedido;

        // R14, R15: each copy's share of the target, rounded to cents, and its commissions.
        const billing::Rateio rateio = billing::RatearValorReal(cdsItens, S, T);
        CF = rateio.CF;
        CR = rateio.CR;

        // R16: the rounding remainder goes to the first copy, unless the values already summed
        // to the target.
        if (rateio.D != 0) billing::ColocarResto(cdsItens, T, rateio.R);
    }
    // R17.
    cdsGera.fieldByName("VRCOMIS_ITEM_FAT").setAsFloat(CF.toDouble());
    cdsGera.fieldByName("VRCOMIS_ITEM_REC").setAsFloat(CR.toDouble());
}

} // namespace fat
