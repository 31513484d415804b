// The reprocessing of the ticked invoice copies of cdsNFVrDif: each copy's item copies are thrown
// away, built again from the sales orders behind its invoice and given the copy's recomputed
// value; the copy's value is rewritten when it changed.
//
// Over a network, everything the steps read is read for all ticked copies before the first of
// them (the read set), so that the walk itself only writes. Each copy is written on its own (the
// value update and the item copies together), so a copy is rewritten whole or not at all; the
// copies before a failing one keep their changes, since an error ends the walk at the copy it
// happens in. One transaction carries the walk and each copy ends with a retaining commit: the
// copy's work is then permanent and a rollback undoes only the copy after it. Against a commit
// and a new start per copy this saves a call to the server per copy: at a distant server the
// calls, not the work, are what a copy costs (value update, item copies in one apply, commit).
#include "billing/ApagarRegistros.h"
#include "datamodule/TDM.h"

#include "platform/core/Format.h"
#include "platform/data/DataSetGuards.h"
#include "platform/data/RowsProvider.h"
#include "platform/sql/Transaction.h"
#include "reprocess/LeituraReprocessa.h"
#include "reprocess/TotaisCopia.h"

#include <optional>

namespace fat {

void TDM::ReprocessarItens() {
    CarregarParametros();
    // The walk ends on the first row with the list's display back, also when an error ends it.
    data::SuspendedWalk lista(cdsNFVrDif);
    const std::vector<reprocess::CopiaMarcada> marcadas = reprocess::CopiasMarcadas(cdsNFVrDif);
    if (marcadas.empty()) return;
    // Over a network the lookups of all ticked copies are read at once; in the embedded engine
    // each copy's lookups are calls in this process, cheaper than reading beyond the ticked ones.
    const std::unique_ptr<reprocess::LeituraReprocessa> leitura =
        sqlCon.fewCalls() ? reprocess::LerReprocessa(*this, marcadas) : nullptr;

    std::optional<sql::Transaction> transacao; // from the first copy that writes
    std::size_t proxima = 0;
    const data::Field& selecionada = cdsNFVrDif.fieldByName("SELEC");
    for (cdsNFVrDif.first(); !cdsNFVrDif.eof(); cdsNFVrDif.next()) {
        if (!selecionada.asBoolean()) continue;
        AbrirItensCopia(leitura.get());
        if (leitura) leitura->LiberarCopia(marcadas[proxima++]);
        ApagarItensCopia();
        reprocess::TotaisCopia totais = RecriarItensNota(leitura.get());
        if (cdsItensNS.isEmpty()) continue; // nothing to write; the deletions go with the buffer
        RatearValorItens(totais);
        if (!transacao) transacao.emplace(sqlCon);
        if (cdsNFVrDif.fieldByName("VRMERC_NS").asAmount() != totais.NovoValor) AtualizarValorNota(totais.NovoValor);
        cdsItensNS.applyUpdates(0);
        dspItensNS.sendAlone();
        transacao->commitRetaining();
    }
    if (transacao) transacao->commit();
}

void TDM::AbrirItensCopia(const reprocess::LeituraReprocessa* leitura) {
    cdsItensNS.close();
    const reprocess::CopiaMarcada copia{static_cast<int>(cdsNFVrDif.fieldByName("FILIAL_NS").asInteger()),
                                        cdsNFVrDif.fieldByName("DOCTO_NS").asString(),
                                        cdsNFVrDif.fieldByName("SERIE_NS").asString()};
    sqlItensNS.setLines({"select * from ITENSNS", "where FILIAL_SA = " + std::to_string(copia.filial),
                         "and DOCTO_SA = " + QuotedStr(copia.docto), "and SERIE_SA = " + QuotedStr(copia.serie)});
    if (leitura) {
        // Opened from the rows read beforehand; its changes are applied through its own provider.
        data::RowsProvider lidos(leitura->ItensCopia(copia));
        cdsItensNS.setProvider(&lidos);
        try {
            cdsItensNS.open();
        } catch (...) {
            cdsItensNS.setProvider(&dspItensNS);
            throw;
        }
    }
    cdsItensNS.setProvider(&dspItensNS);
    if (!leitura) cdsItensNS.open();
}

void TDM::ApagarItensCopia() { billing::ApagarRegistros(cdsItensNS); }

// The copy's new value goes in the same call as its item copies (the first block of their apply).
void TDM::AtualizarValorNota(Amount novoValor) {
    const Value valor = Value::fromFloat(novoValor.toDouble());
    data::BlockStatement valorNota{data::ChangeKind::Update,
                                   {"VALOR_NS", "VRMERC_NS"},
                                   {{"FILIAL_NS", false}, {"DOCTO_NS", false}, {"SERIE_NS", false}},
                                   {},
                                   "NOTASAI",
                                   false};
    dspItensNS.sendWithNextApply(std::move(valorNota),
                                 {valor, valor, Value::fromInteger(cdsNFVrDif.fieldByName("FILIAL_NS").asInteger()),
                                  Value::fromString(cdsNFVrDif.fieldByName("DOCTO_NS").asString()),
                                  Value::fromString(cdsNFVrDif.fieldByName("SERIE_NS").asString())});
}

} // namespace fat
