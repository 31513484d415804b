// The statements of the reprocessing's read set. The ticked copies are known only in memory (the
// list's flags), so each statement asks for their keys, branch and number (key columns that a
// copy never changes), 500 at once, the list filled up to its length with the last key, so that
// every statement of a kind has one text, prepared once, and runs once per slice of keys. The
// rows are kept only for the ticked copies' keys (the series too) and grouped by the values that
// the per-copy statement looked up, in the order they came in. The orders are read by lists of
// the numbers their links name, each order once. The keys are read from the tables themselves
// and not through the list's selection, which is evaluated again at that time: a ticked copy is
// rewritten from what the database holds now, as its own statements would, also when it no
// longer differs from its item copies or its orders changed since it was listed.
// Read by their indexes, the rows of one key come in the rows' storage order, as the per-copy
// statements return them; a key's rows all come from one slice.
#include "reprocess/LeituraReprocessa.h"

#include "datamodule/TDM.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/data/ClientDataSet.h"
#include "platform/sql/Query.h"
#include "platform/sql/Transaction.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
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

constexpr std::size_t ChavesPorConsulta = 500;
constexpr std::size_t PedidosPorConsulta = 500;

// A copy's or an invoice's key as the statements ask for it: branch and number.
using Par = std::pair<int, std::string>;

// "((branch = :F1 and number = :N1) or ... (branch = :Fn and number = :Nn))". Pairs and not a list
// of branches beside a list of numbers: with two lists the engine finds the rows through the
// key's first column alone, which reads every row of the branches asked for.
std::string Pares(const std::string& filial, const std::string& numero) {
    std::string texto = "(";
    for (std::size_t i = 1; i <= ChavesPorConsulta; ++i) {
        const std::string n = std::to_string(i);
        texto += (i > 1 ? " or (" : "(") + filial + " = :F" + n + " and " + numero + " = :N" + n + ")";
    }
    return texto + ")";
}

// ":P1, :P2, ... :Pn"
std::string Lista(const char* prefixo, std::size_t n) {
    std::string texto;
    for (std::size_t i = 1; i <= n; ++i) texto += (i > 1 ? ", :" : ":") + std::string(prefixo) + std::to_string(i);
    return texto;
}

// Runs `ler` once for every slice of the pairs with the query's text set to `linhas`, the lists
// filled up with the last pair.
void PorLotes(sql::Query& q, const std::vector<std::string>& linhas, const std::vector<Par>& pares,
              const std::function<void()>& ler) {
    q.close();
    q.setLines(linhas);
    for (std::size_t inicio = 0; inicio < pares.size(); inicio += ChavesPorConsulta) {
        for (std::size_t i = 0; i < ChavesPorConsulta; ++i) {
            const Par& p = pares[std::min(inicio + i, pares.size() - 1)];
            q.paramByName("F" + std::to_string(i + 1)).setValue(Value::fromInteger(p.first));
            q.paramByName("N" + std::to_string(i + 1)).setValue(Value::fromString(p.second));
        }
        ler();
    }
}

// The order links of the source invoices of a slice, as sqlNotaPed selects them (a branch above
// 0, an order with a customer).
const std::string Vinculos = "from NOTASAI_PEDVEND NP left join PEDVENDA PV on NP.NUMPED_NP = PV.NUM_PV where " +
                             Pares("NP.FILIAL_NP", "NP.NUMNOTA_NP") +
                             " and NP.FILIAL_NP > 0 and PV.codcli_pv IS NOT NULL";

template <typename T>
std::vector<T> Ordenados(const std::set<T>& valores) {
    return {valores.begin(), valores.end()};
}

// A read-only snapshot, so that everything read is one state of the database; none when the
// caller already holds a transaction.
class LeituraConsistente {
public:
    explicit LeituraConsistente(sql::Connection& conexao) {
        if (!conexao.inTransaction())
            transacao_ = std::make_unique<sql::Transaction>(conexao, 0, sql::TransactionKind::ReadOnlySnapshot);
    }
    void terminar() {
        if (transacao_) transacao_->commit();
    }

private:
    std::unique_ptr<sql::Transaction> transacao_;
};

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
    std::unordered_set<std::string> marcadas;
    std::set<Par> paresCopia, paresNota;
    for (const auto& c : copias) {
        marcadas.insert(ChaveCopia(c));
        paresCopia.insert({c.filial, billing::SemBrancosFinais(c.docto)});
        paresNota.insert({c.filial / 100, billing::SemBrancosFinais(c.docto)});
    }
    const std::vector<Par> notas = Ordenados(paresNota);

    LeituraConsistente consistente(dm.sqlCon);
    sql::Query q(dm.sqlCon);

    // The item copies (AbrirItensCopia), whole rows: the buffer deletes them as they are stored.
    std::size_t filial = 0, docto = 0, serie = 0;
    PorLotes(q, {"select I.* from ITENSNS I", "where " + Pares("I.FILIAL_SA", "I.DOCTO_SA")}, Ordenados(paresCopia), [&] {
                 q.open();
                 if (l->camposItensCopia_.empty()) {
                     for (const auto& c : q.columns()) l->camposItensCopia_.push_back(data::FieldDef::fromColumn(c));
                     filial = Coluna(q, "FILIAL_SA");
                     docto = Coluna(q, "DOCTO_SA");
                     serie = Coluna(q, "SERIE_SA");
                 }
                 for (; !q.eof(); q.next()) {
                     const std::vector<Value>& linha = q.row();
                     const std::string chave = ChaveCopia(linha[filial], linha[docto], linha[serie]);
                     if (marcadas.count(chave)) l->itensCopia_[chave].push_back(linha);
                 }
                 q.close();
             });

    // The source invoices' order links (RecriarItensNota), by invoice; only the ticked copies'.
    std::unordered_set<std::string> origens; // the ticked copies' source invoices
    for (const auto& c : copias)
        origens.insert(Chave::Chave({Value::fromInteger(c.filial / 100), Value::fromString(c.docto),
                                     Value::fromString(c.serie)}));
    std::set<std::string> pedidosMarcados;
    PorLotes(q, {"select NP.FILIAL_NP, NP.NUMNOTA_NP, NP.SERIENOTA_NP, NP.NUMPED_NP", Vinculos}, notas, [&] {
                 l->pedidosNota_.Acrescentar(q, 3, [&](const std::vector<Value>& v) {
                     if (!origens.count(Chave::Chave({v[0], v[1], v[2]}))) return false;
                     pedidosMarcados.insert(billing::SemBrancosFinais(v[3].asString()));
                     return true;
                 });
             });

    // The order model's two statements for every order of those links, by lists of their numbers:
    // each order is then read once, whatever the number of invoices it was billed on.
    const std::vector<std::string> pedidos = Ordenados(pedidosMarcados);
    const std::string porNumero = "(select PL.NUM_PV as NUMPED_NP from PEDVENDA PL where PL.NUM_PV in (" +
                                  Lista("P", PedidosPorConsulta) + ")) K";
    const auto lerPedidos = [&](const std::vector<std::string>& linhas, bool itens) {
        q.close();
        q.setLines(linhas);
        for (std::size_t p = 0; p < pedidos.size(); p += PedidosPorConsulta) {
            for (std::size_t i = 0; i < PedidosPorConsulta; ++i)
                q.paramByName("P" + std::to_string(i + 1))
                    .setValue(Value::fromString(pedidos[std::min(p + i, pedidos.size() - 1)]));
            if (itens)
                billing::LerItensPedidos(q, l->pedidos_);
            else
                billing::LerPedidos(q, l->pedidos_);
        }
    };
    lerPedidos(billing::LinhasPedidos(porNumero), false);
    lerPedidos(billing::LinhasItensPedidos(porNumero), true);

    // The items each order billed on each invoice (RecriarItensPedido); the billing day is
    // compared with the listed copy's issue date when a copy's items are looked up.
    PorLotes(q,
             {"select K.NUMPED_NP as K_PED, K.NUMNOTA_NP as K_NF, K.SERIENOTA_NP as K_SER, K.FILIAL_NP as K_FIL,",
              "i.DTFATUR_IT, PEDIDO_IT, ITEM_IT, PROD_IT, PRODCLI_IT, PADRON_IT, PRECO_IT, ROYALTY_IT, PRECO_BRUTO_IT, "
              "NF_IT, VRDESCTO_IT, PDESCTO_IT, TP_COMIS_IT, PERC_COMIS_IT, PERC_COMIS_FAT_IT, p.vrdescto_pv, PR.UN_PR",
              "from (select distinct NP.NUMPED_NP, NP.NUMNOTA_NP, NP.SERIENOTA_NP, NP.FILIAL_NP " + Vinculos + ") K",
              "join ITENSPV i on i.PEDIDO_IT = K.NUMPED_NP and i.FILIAL_IT = K.FILIAL_NP and i.NF_IT = K.NUMNOTA_NP "
              "and i.SERIE_IT = K.SERIENOTA_NP",
              "left join pedvenda p on p.num_pv = i.pedido_it",
              "left join PRODUTO PR on PR.COD_PR = I.PROD_IT"},
             notas, [&] {
                 l->itensPedido_.Acrescentar(q, 4, [&](const std::vector<Value>& v) {
                     return origens.count(Chave::Chave({v[3], v[1], v[2]})) != 0;
                 });
             });

    consistente.terminar();
    return l;
}

} // namespace fat::reprocess
