/*
 * Records a save's walk into an optional preview. Nota appends one entry per invoice read, Decidir
 * and Copia then fill in the latest entry, and Duplicatas attaches receivable rows to the entries
 * that got a copy once the walk is over. Decidir and Copia act on the last Nota and do nothing
 * before the first one.
 */
#include "generation/RegistroPrevia.h"

#include <map>
#include <tuple>

namespace fat::generation {

void RegistroPrevia::Nota(const data::ClientDataSet& gera, int filialCopia) {
    if (!previa_) return;
    NotaPrevista& nota = previa_->Notas.emplace_back();
    nota.Filial = static_cast<int>(gera.fieldByName("FILIAL_NS").asInteger());
    nota.Docto = gera.fieldByName("DOCTO_NS").asString();
    nota.Serie = gera.fieldByName("SERIE_NS").asString();
    nota.Emissao = gera.fieldByName("EMISSAO_NS").asDateTime();
    nota.FilialCopia = filialCopia;
}

void RegistroPrevia::Decidir(DecisaoNota decisao, std::string motivo) {
    // With no entry yet there is nothing to decide, so the call is dropped rather than reaching
    // back() of an empty vector.
    if (!previa_ || previa_->Notas.empty()) return;
    previa_->Notas.back().Decisao = decisao;
    previa_->Notas.back().Motivo = std::move(motivo);
}

void RegistroPrevia::Copia(const data::ClientDataSet& copias) {
    if (!previa_ || previa_->Notas.empty()) return;
    NotaPrevista& nota = previa_->Notas.back();
    nota.TemCopia = true;
    nota.ValorCopia = copias.fieldByName("VALOR_NS").asAmount();
}

void RegistroPrevia::Duplicatas(data::ClientDataSet& linhas) {
    if (!previa_) return;
    using Chave = std::tuple<int, std::string, std::string>;
    std::map<Chave, NotaPrevista*> notas;
    for (NotaPrevista& nota : previa_->Notas)
        if (nota.TemCopia) notas[{nota.FilialCopia, nota.Docto, nota.Serie}] = &nota;
    // With no copies there is nothing to match, and the buffer is not moved at all.
    if (notas.empty()) return;

    // The current row is kept so the scan can return to it; a position that is not positive is not
    // restored.
    const int posicao = linhas.recNo();
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        const auto campo = [&](const char* nome) -> const data::Field& { return linhas.fieldByName(nome); };
        const auto nota = notas.find({static_cast<int>(campo("FILIAL_DP").asInteger()), campo("NUM_DP").asString(),
                                      campo("SERIE_NOTA_DP").asString()});
        if (nota == notas.end()) continue;
        // Rows of invoices without a copy were skipped above; the receivables keep the buffer's
        // row order.
        nota->second->Duplicatas.push_back({campo("ORD_DP").asString(), campo("VENCTO_DP").asDateTime(),
                                            campo("VALOR_DP").asAmount(), campo("BASECOMISS_DP").asAmount(),
                                            campo("VRCOMIS_ITEM_DP").asAmount(), campo("SIT_DP").asString()});
    }
    if (posicao > 0) linhas.setRecNo(posicao);
}

} // namespace fat::generation
