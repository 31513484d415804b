// The statements of the reprocessing's read set. The ticked copies are known only in memory (the
// list's flags), so each statement reads, for the key range that holds every ticked copy (their
// branches and their numbers, both key columns that a copy never changes), what the per-copy
// statement reads for one copy; the rows are kept only for the ticked copies' keys and grouped
// by the values that statement looked up, in the order they came in. The range is read from the
// tables themselves and not through the list's selection, which is evaluated again at that time:
// a ticked copy is rewritten from what the database holds now, as its own statements would, also
// when it no longer differs from its item copies or its orders changed since it was listed.
// Read by their indexes, the rows of one key come in the rows' storage order, as the per-copy
// statements return them.
#include "reprocess/LeituraReprocessa.h"

#include "datamodule/TDM.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/data/ClientDataSet.h"
#include "platform/sql/Query.h"
#include "platform/sql/Transaction.h"

#include <algorithm>
#include <unordered_set>

namespace fat::reprocess {
namespace {

using Chave = billing::TabelaAgrupada;

std::string ChaveCopia(const Value& filial, const Value& docto, const Value& serie) {
    return Chave::Chave({filial, docto, serie});
}
std::string ChaveCopia(const CopiaMarcada& c) {
    return ChaveCopia(Value::fromInteger(c.filial), Value::fromString(c.docto), Value::fromString(c.serie));
}

// The key range of the ticked copies, bound to :FILINI, :FILFIM (copy branches), :ORIINI,
// :ORIFIM (their source branches), :DOCINI and :DOCFIM.
struct Faixa {
    int filialInicial = 0, filialFinal = 0;
    std::string doctoInicial, doctoFinal;

    explicit Faixa(const std::vector<CopiaMarcada>& copias) {
        const auto [fmin, fmax] = std::minmax_element(copias.begin(), copias.end(),
                                                      [](const auto& a, const auto& b) { return a.filial < b.filial; });
        const auto [dmin, dmax] = std::minmax_element(copias.begin(), copias.end(), [](const auto& a, const auto& b) {
            return billing::SemBrancosFinais(a.docto) < billing::SemBrancosFinais(b.docto);
        });
        filialInicial = fmin->filial;
        filialFinal = fmax->filial;
        doctoInicial = billing::SemBrancosFinais(dmin->docto);
        doctoFinal = billing::SemBrancosFinais(dmax->docto);
    }
    void Vincular(sql::Query& q) const {
        const auto vincular = [&q](const char* nome, const Value& valor) {
            if (q.sqlText().find(std::string(":") + nome) != std::string::npos) q.paramByName(nome).setValue(valor);
        };
        vincular("FILINI", Value::fromInteger(filialInicial));
        vincular("FILFIM", Value::fromInteger(filialFinal));
        vincular("ORIINI", Value::fromInteger(filialInicial / 100));
        vincular("ORIFIM", Value::fromInteger(filialFinal / 100));
        vincular("DOCINI", Value::fromString(doctoInicial));
        vincular("DOCFIM", Value::fromString(doctoFinal));
    }
};

// The order links of the source invoices in the range, as sqlNotaPed selects them (a branch
// above 0, an order with a customer).
const std::string Vinculos =
    "from NOTASAI_PEDVEND NP left join PEDVENDA PV on NP.NUMPED_NP = PV.NUM_PV"
    " where NP.FILIAL_NP between :ORIINI and :ORIFIM and NP.NUMNOTA_NP between :DOCINI and :DOCFIM"
    " and NP.FILIAL_NP > 0 and PV.codcli_pv IS NOT NULL";

void Preparar(sql::Query& q, const std::vector<std::string>& linhas, const Faixa& faixa) {
    q.setLines(linhas);
    faixa.Vincular(q);
}


std::size_t Coluna(const sql::Query& q, const char* nome) {
    const auto& colunas = q.columns();
    for (std::size_t i = 0; i < colunas.size(); ++i)
        if (UpperCase(colunas[i].name) == nome) return i;
    throw Error(std::string("the item copies have no column ") + nome);
}

} // namespace

std::vector<CopiaMarcada> CopiasMarcadas(data::ClientDataSet& lista) {
    std::vector<CopiaMarcada> copias;
    const data::Field& selec = lista.fieldByName("SELEC");
    const data::Field& filial = lista.fieldByName("FILIAL_NS");
    const data::Field& docto = lista.fieldByName("DOCTO_NS");
    const data::Field& serie = lista.fieldByName("SERIE_NS");
    for (lista.first(); !lista.eof(); lista.next())
        if (selec.asBoolean())
            copias.push_back({static_cast<int>(filial.asInteger()), docto.asString(), serie.asString()});
    lista.first();
    return copias;
}

data::ProviderData LeituraReprocessa::ItensCopia(const CopiaMarcada& copia) const {
    data::ProviderData dados;
    dados.fields = camposItensCopia_;
    if (const auto it = itensCopia_.find(ChaveCopia(copia)); it != itensCopia_.end()) dados.rows = it->second;
    return dados;
}

billing::TabelaAgrupada::Grupo LeituraReprocessa::PedidosNota(int filialOrigem, const std::string& docto,
                                                              const std::string& serie) const {
    return pedidosNota_.Buscar(
        Chave::Chave({Value::fromInteger(filialOrigem), Value::fromString(docto), Value::fromString(serie)}));
}

const DadosPedido& LeituraReprocessa::Pedido(const std::string& pedido) const {
    static const DadosPedido nenhum;
    const auto it = pedidos_.find(billing::SemBrancosFinais(pedido));
    return it == pedidos_.end() ? nenhum : it->second;
}

std::vector<LeituraReprocessa::Linha> LeituraReprocessa::ItensPedido(const std::string& pedido,
                                                                     const std::string& nota,
                                                                     const std::string& serie, int filialOrigem,
                                                                     TDateTime faturamento) const {
    std::vector<Linha> linhas;
    for (const Linha& l : itensPedido_.Buscar(Chave::Chave({Value::fromString(pedido), Value::fromString(nota),
                                                             Value::fromString(serie),
                                                             Value::fromInteger(filialOrigem)}))) {
        const Value& dia = l.fieldByName("DTFATUR_IT");
        if (!dia.isNull() && dia.asDateTime() == faturamento) linhas.push_back(l);
    }
    return linhas;
}

void LeituraReprocessa::LiberarCopia(const CopiaMarcada& copia) { itensCopia_.erase(ChaveCopia(copia)); }

std::unique_ptr<LeituraReprocessa> LerReprocessa(TDM& dm, const std::vector<CopiaMarcada>& copias) {
    auto l = std::make_unique<LeituraReprocessa>();
    if (copias.empty()) return l;
    const Faixa faixa(copias);
    std::unordered_set<std::string> marcadas;
    for (const auto& c : copias) marcadas.insert(ChaveCopia(c));

    sql::ReadSnapshot consistente(dm.sqlCon);
    sql::Query q(dm.sqlCon);

    // The item copies (AbrirItensCopia), whole rows: the buffer deletes them as they are stored.
    Preparar(q, {"select I.* from ITENSNS I", "where I.FILIAL_SA between :FILINI and :FILFIM",
                 "and I.DOCTO_SA between :DOCINI and :DOCFIM"},
             faixa);
    q.open();
    for (const auto& c : q.columns()) l->camposItensCopia_.push_back(data::FieldDef::fromColumn(c));
    const std::size_t filial = Coluna(q, "FILIAL_SA"), docto = Coluna(q, "DOCTO_SA"), serie = Coluna(q, "SERIE_SA");
    for (; !q.eof(); q.next()) {
        const std::vector<Value>& linha = q.row();
        const std::string chave = ChaveCopia(linha[filial], linha[docto], linha[serie]);
        if (marcadas.count(chave)) l->itensCopia_[chave].push_back(linha);
    }
    q.close();

    // The source invoices' order links (RecriarItensNota), by invoice.
    // Only what the ticked copies need is kept: the range holds the unticked copies between them.
    std::unordered_set<std::string> origens; // the ticked copies' source invoices
    for (const auto& c : copias)
        origens.insert(Chave::Chave({Value::fromInteger(c.filial / 100), Value::fromString(c.docto),
                                     Value::fromString(c.serie)}));
    Preparar(q, {"select NP.FILIAL_NP, NP.NUMNOTA_NP, NP.SERIENOTA_NP, NP.NUMPED_NP", Vinculos}, faixa);
    std::unordered_set<std::string> pedidosMarcados;
    l->pedidosNota_.Ler(q, 3, [&](const std::vector<Value>& v) {
        if (!origens.count(Chave::Chave({v[0], v[1], v[2]}))) return false;
        pedidosMarcados.insert(billing::SemBrancosFinais(v[3].asString()));
        return true;
    });

    // The order model's two statements for every order of those links.
    const std::string pedidos = "(select distinct NP.NUMPED_NP " + Vinculos + ") K";
    Preparar(q, billing::LinhasPedidos(pedidos), faixa);
    billing::LerPedidos(q, l->pedidos_, &pedidosMarcados);
    Preparar(q, billing::LinhasItensPedidos(pedidos), faixa);
    billing::LerItensPedidos(q, l->pedidos_, &pedidosMarcados);

    // The items each order billed on each invoice (RecriarItensPedido); the billing day is
    // compared with the listed copy's issue date when a copy's items are looked up.
    Preparar(q,
             {"select K.NUMPED_NP as K_PED, K.NUMNOTA_NP as K_NF, K.SERIENOTA_NP as K_SER, K.FILIAL_NP as K_FIL,",
              "i.DTFATUR_IT, PEDIDO_IT, ITEM_IT, PROD_IT, PRODCLI_IT, PADRON_IT, PRECO_IT, ROYALTY_IT, PRECO_BRUTO_IT, "
              "NF_IT, VRDESCTO_IT, PDESCTO_IT, TP_COMIS_IT, PERC_COMIS_IT, PERC_COMIS_FAT_IT, p.vrdescto_pv, PR.UN_PR",
              "from (select distinct NP.NUMPED_NP, NP.NUMNOTA_NP, NP.SERIENOTA_NP, NP.FILIAL_NP " + Vinculos + ") K",
              "join ITENSPV i on i.PEDIDO_IT = K.NUMPED_NP and i.FILIAL_IT = K.FILIAL_NP and i.NF_IT = K.NUMNOTA_NP "
              "and i.SERIE_IT = K.SERIENOTA_NP",
              "left join pedvenda p on p.num_pv = i.pedido_it",
              "left join PRODUTO PR on PR.COD_PR = I.PROD_IT"},
             faixa);
    l->itensPedido_.Ler(q, 4, [&](const std::vector<Value>& v) { return origens.count(Chave::Chave({v[3], v[1], v[2]})) != 0; });

    consistente.end();
    return l;
}

} // namespace fat::reprocess
