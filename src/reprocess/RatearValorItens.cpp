// The recomputed value of the current copy of cdsNFVrDif and its spreading over the copy's new
// item copies: each row's share of the value rounded to cents, its share of the difference as
// discount or expense, its commissions, and the rounding remainder on the first row.
#include "datamodule/TDM.h"
#include "billing/GeraParcial.h"

#include "billing/RateioCopias.h"
#include "platform/data/DataSetGuards.h"
#include "reprocess/TotaisCopia.h"

namespace fat {
namespace {

// The gross values less the discounts, the invoice's tax discounts when they count and the billed
// value under partial billing: a float sum of ten-thousandths, rounded once.
Amount NovoValor(const reprocess::TotaisCopia& totais, const data::ClientDataSet& copia, bool descontosFiscais,
                 bool parcial) {
    double novo = static_cast<double>(totais.TotalBruto.raw()) - static_cast<double>(totais.TotalDesconto.raw());
    if (descontosFiscais) novo -= copia.fieldByName("TOT_DESCTO_SUFRAMA_NOTA").asFloat() * 10000;
    if (parcial) novo -= copia.fieldByName("VALOR_NOTA").asFloat() * 10000;
    return Amount::fromRawDouble(novo);
}

} // namespace

void TDM::RatearValorItens(reprocess::TotaisCopia& totais) {
    const data::ClientDataSet& copia = cdsNFVrDif;
    data::ClientDataSet& c = cdsItensNS;
    const double S = billing::SomaValorReal(c);

    const double valorNota = copia.fieldByName("VALOR_NOTA").asFloat();
    const bool parcial = billing::GeraParcialReprocessa(*this, Amount::fromDouble(valorNota), totais.TotalBruto,
                                                        copia.fieldByName("PRAZO_NF_CONTAB").asString());
    totais.NovoValor = NovoValor(totais, copia, Parametros.SUF_DESCTO_SUFRAMA != "N", parcial);

    // Real values that sum to nothing give no shares: the rows keep their values.
    if (S == 0) return;
    data::PendingEditCancel edicao(c);
    const billing::Rateio rateio = billing::RatearValorReal(c, S, totais.NovoValor);
    // The remainder whenever the rounded shares miss the value; no commission totals here.
    if (totais.NovoValor != rateio.R) billing::ColocarResto(c, totais.NovoValor, rateio.R);
}

} // namespace fat
