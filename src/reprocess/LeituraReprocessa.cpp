// The statements of the reprocessing's read set. The ticked copies are known only in memory (the
// list's flags), so they go to the statements as lists: a batch of at most 100 numbers of one
// branch (branch and number are key columns that a copy never changes), each statement reading
// for a batch what the per-copy statement reads for one copy; the rows are kept only for the
// ticked copies' keys (a number may have other series) and grouped by the values that statement
// looked up, in the order they came in. The tables themselves are read, not the list's
// selection, which is evaluated again at that time: a ticked copy is rewritten from what the
// database holds now, as its own statements would, also when it no longer differs from its item
// copies or its orders changed since it was listed. Read by their indexes, the rows of one key
// come in the rows' storage order, as the per-copy statements return them.
#include "reprocess/LeituraReprocessa.h"

#include "datamodule/TDM.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/data/ClientDataSet.h"
#include "platform/sql/KeyList.h"
#include "platform/sql/Query.h"
#include "platform/sql/Transaction.h"

#include <algorithm>
#include <map>
#include <set>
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

// Keys a statement takes in one list (sql::BindKeyList).
constexpr std::size_t PorLista = 100;

std::string Lista(const std::string& coluna, const std::string& prefixo) {
    return coluna + " in (" + sql::ParameterList(prefixo, PorLista) + ")";
}

// "(FILIAL = :FIL and NUMERO = :D1) or ...": the engine finds each pair through an index that
// starts with the branch, where "FILIAL = :FIL and NUMERO in (...)" reads every row of the branch.
std::string Pares(const std::string& filial, const std::string& numero) {
    std::string texto;
    for (std::size_t i = 1; i <= PorLista; ++i)
        texto += (i > 1 ? " or (" : "(") + filial + " = :FIL and " + numero + " = :D" + std::to_string(i) + ")";
    return texto;
}

// Ticked copies of one branch, at most PorLista numbers, bound to :FIL (the copies' branch), :ORI
// (their source invoices' branch) and :D1 ... (the numbers).
struct Lote {
    int filial = 0;
    std::vector<std::string> doctos;

    void Vincular(sql::Query& q) const {
        const auto vincular = [&q](const char* nome, int valor) {
            if (q.sqlText().find(std::string(":") + nome) != std::string::npos) q.paramByName(nome).setAsInteger(valor);
        };
        vincular("FIL", filial);
        vincular("ORI", filial / 100);
        sql::BindKeyList(q, "D", doctos, PorLista);
    }
};

std::vector<Lote> Lotes(const std::vector<CopiaMarcada>& copias) {
    std::map<int, std::set<std::string>> porFilial;
    for (const auto& c : copias) porFilial[c.filial].insert(TrimTrailingBlanks(c.docto));
    std::vector<Lote> lotes;
    for (const auto& [filial, doctos] : porFilial)
        for (const std::string& d : doctos) {
            if (lotes.empty() || lotes.back().filial != filial || lotes.back().doctos.size() == PorLista)
                lotes.push_back({filial, {}});
            lotes.back().doctos.push_back(d);
        }
    return lotes;
}

// The order links of a batch's source invoices, as sqlNotaPed selects them (a branch above 0,
// an order with a customer).
const std::string Vinculos = "from NOTASAI_PEDVEND NP left join PEDVENDA PV on NP.NUMPED_NP = PV.NUM_PV"
                             " where " + Lista("NP.NUMNOTA_NP", "D") + " and NP.FILIAL_NP = :ORI"
                             " and NP.FILIAL_NP > 0 and PV.codcli_pv IS NOT NULL";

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
    const auto it = pedidos_.find(TrimTrailingBlanks(pedido));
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
    const std::vector<Lote> lotes = Lotes(copias);
    std::unordered_set<std::string> marcadas;
    for (const auto& c : copias) marcadas.insert(ChaveCopia(c));

    sql::ReadSnapshot consistente(dm.sqlCon);
    sql::Query q(dm.sqlCon);

    // The item copies (AbrirItensCopia), whole rows: the buffer deletes them as they are stored.
    q.setLines({"select I.* from ITENSNS I", "where " + Pares("I.FILIAL_SA", "I.DOCTO_SA")});
    for (const Lote& lote : lotes) {
        lote.Vincular(q);
        q.open();
        if (l->camposItensCopia_.empty())
            for (const auto& c : q.columns()) l->camposItensCopia_.push_back(data::FieldDef::fromColumn(c));
        const std::size_t filial = Coluna(q, "FILIAL_SA"), docto = Coluna(q, "DOCTO_SA"), serie = Coluna(q, "SERIE_SA");
        for (; !q.eof(); q.next()) {
            const std::vector<Value>& linha = q.row();
            const std::string chave = ChaveCopia(linha[filial], linha[docto], linha[serie]);
            if (marcadas.count(chave)) l->itensCopia_[chave].push_back(linha);
        }
        q.close();
    }

    // The source invoices' order links (RecriarItensNota), by invoice; only those of the ticked
    // copies' series are kept.
    std::unordered_set<std::string> origens; // the ticked copies' source invoices
    for (const auto& c : copias)
        origens.insert(Chave::Chave({Value::fromInteger(c.filial / 100), Value::fromString(c.docto),
                                     Value::fromString(c.serie)}));
    const auto daOrigem = [&](const Value& filial, const Value& nota, const Value& serie) {
        return origens.count(Chave::Chave({filial, nota, serie})) != 0;
    };
    std::set<std::string> pedidosMarcados;
    q.setLines({"select NP.FILIAL_NP, NP.NUMNOTA_NP, NP.SERIENOTA_NP, NP.NUMPED_NP", Vinculos});
    for (const Lote& lote : lotes) {
        lote.Vincular(q);
        l->pedidosNota_.Acrescentar(q, 3, [&](const std::vector<Value>& v) {
            if (!daOrigem(v[0], v[1], v[2])) return false;
            pedidosMarcados.insert(TrimTrailingBlanks(v[3].asString()));
            return true;
        });
    }

    // The order model's two statements for every order of those links, each order once.
    const std::vector<std::string> ordens(pedidosMarcados.begin(), pedidosMarcados.end());
    const std::string pedidos = "(select PV.NUM_PV as NUMPED_NP from PEDVENDA PV where " + Lista("PV.NUM_PV", "P") + ") K";
    std::vector<std::string> itensPedidos = billing::LinhasItensPedidos(pedidos);
    itensPedidos.push_back("where " + Lista("I.PEDIDO_IT", "P")); // the items by their key, not all read for the join
    for (const bool itens : {false, true}) {
        q.setLines(itens ? itensPedidos : billing::LinhasPedidos(pedidos));
        for (std::size_t i = 0; i < ordens.size(); i += PorLista) {
            sql::BindKeyList(q, "P", std::span(ordens).subspan(i, std::min(PorLista, ordens.size() - i)), PorLista);
            if (itens)
                billing::LerItensPedidos(q, l->pedidos_);
            else
                billing::LerPedidos(q, l->pedidos_);
        }
    }

    // The items each order billed on each invoice (RecriarItensPedido); the billing day is
    // compared with the listed copy's issue date when a copy's items are looked up.
    q.setLines({"select K.NUMPED_NP as K_PED, K.NUMNOTA_NP as K_NF, K.SERIENOTA_NP as K_SER, K.FILIAL_NP as K_FIL,",
                "i.DTFATUR_IT, PEDIDO_IT, ITEM_IT, PROD_IT, PRODCLI_IT, PADRON_IT, PRECO_IT, ROYALTY_IT, PRECO_BRUTO_IT, "
                "NF_IT, VRDESCTO_IT, PDESCTO_IT, TP_COMIS_IT, PERC_COMIS_IT, PERC_COMIS_FAT_IT, p.vrdescto_pv, PR.UN_PR",
                "from (select distinct NP.NUMPED_NP, NP.NUMNOTA_NP, NP.SERIENOTA_NP, NP.FILIAL_NP " + Vinculos + ") K",
                "join ITENSPV i on i.PEDIDO_IT = K.NUMPED_NP and i.FILIAL_IT = K.FILIAL_NP and i.NF_IT = K.NUMNOTA_NP "
                "and i.SERIE_IT = K.SERIENOTA_NP",
                "left join pedvenda p on p.num_pv = i.pedido_it",
                "left join PRODUTO PR on PR.COD_PR = I.PROD_IT"});
    for (const Lote& lote : lotes) {
        lote.Vincular(q);
        l->itensPedido_.Acrescentar(q, 4, [&](const std::vector<Value>& v) { return daOrigem(v[3], v[1], v[2]); });
    }

    consistente.end();
    return l;
}

} // namespace fat::reprocess
