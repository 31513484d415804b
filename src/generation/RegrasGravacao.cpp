// The small rules of the save: which CFOPs generate receivables, cash invoices that still
// generate, the processed stamp, and the emptying of the pending list.
#include "datamodule/TDM.h"

#include "billing/ApagarRegistros.h"
#include "generation/CarimbosGeracao.h"

namespace fat {

bool TDM::CfopGeraDuplicata() {
    const std::string cfop = cdsGera.fieldByName("CFOP_NS").asString();
    if (cfop.size() >= 2 && cfop[1] == '1') return true;
    const std::string operacao = cfop.size() >= 2 ? cfop.substr(1, 3) : std::string();
    return operacao == "501" || operacao == "922";
}

bool TDM::GeraNotaAVista() {
    return Parametros.DUP_GERAR_NF_AVISTA == "S" &&
           cdsGera.fieldByName("PRAZO_NS").asString().find("A VISTA") != std::string::npos;
}

// The stamp is written with the others after the walk (CarimbosGeracao), in the same transaction.
void TDM::AtualizarDataGeracao(generation::CarimbosGeracao& carimbos, int filial, const std::string& numero,
                               const std::string& serie, TDateTime data) {
    carimbos.Registrar(filial, numero, serie, data);
}

void TDM::LimparNotasPendentes() {
    billing::ApagarRegistros(cdsGera);
    billing::ApagarRegistros(cdsItens);
}

} // namespace fat
