// The statements of the load's read set. Each reads, for every pending invoice of the load at
// once, what one per-invoice statement reads for one invoice, and the rows are grouped in memory
// by the values that statement looked up, keeping the order they came in. Joined from the keys by
// their indexes, the rows of one key come in the order the per-invoice statement returns them
// (the rows' storage order); a statement with an ORDER BY of its own is sorted by the key first
// and then by its own columns (the engine's sort keeps the incoming order of equal rows). Orders
// and links are reached by joins from the pending invoices, never by lists of values.
#include "billing/LeituraCarga.h"

#include "billing/FiltroPendentes.h"
#include "billing/PedidosEmConjunto.h"
#include "datamodule/TDM.h"
#include "platform/sql/Query.h"

namespace fat::billing {
namespace {

using Chave = TabelaAgrupada;

// The longest notes of an order read as text within its row (see the order links).
const std::string NotasCurtas = "1000";

std::string RTrim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The branch a pending invoice's copies and receivables are kept under, as the load derives it.
std::string FilialGerada(const TDM& dm, const std::string& a) {
    if (!dm.FilGeraPorNota) return std::to_string(dm.FilGera);
    return "IIF(" + a + ".FILIAL_NS < 10, " + a + ".FILIAL_NS * 100, " + a + ".FILIAL_NS * 10)";
}

// The pending invoices joined with their order links (branch above 0), and `juncoes` after.
std::string NotasComPedidos(const FiltroPendentes& f, const std::string& juncoes = "") {
    return "from NOTASAI N join NOTASAI_PEDVEND NP on NP.FILIAL_NP = N.FILIAL_NS and NP.NUMNOTA_NP = N.DOCTO_NS"
           " and NP.SERIENOTA_NP = N.SERIE_NS" +
           juncoes + " where " + CondicaoPendentes(f, "N") + " and NP.FILIAL_NP > 0";
}

// The distinct orders of the load, as a derived table K (NUMPED_NP).
std::string PedidosDaCarga(const FiltroPendentes& f) {
    return "(select distinct NP.NUMPED_NP " + NotasComPedidos(f) + ") K";
}

void Preparar(sql::Query& q, const std::vector<std::string>& linhas, const FiltroPendentes& f) {
    q.setLines(linhas);
    VincularPendentes(q, f);
}

} // namespace

bool LeituraCarga::CopiaExiste(int filialGerada, const std::string& numero, const std::string& serie) const {
    return copias_.count(Chave::Chave({Value::fromInteger(filialGerada), Value::fromString(numero),
                                       Value::fromString(serie)})) != 0;
}

bool LeituraCarga::DuplicataEmAberto(int filialGerada, const std::string& numero, TDateTime emissao) const {
    const auto it = duplicatas_.find(Chave::Chave({Value::fromInteger(filialGerada), Value::fromString(numero)}));
    return it != duplicatas_.end() && it->second >= emissao;
}

LeituraCarga::Linhas LeituraCarga::PedidosNota(int filial, const std::string& numero, const std::string& serie) const {
    return pedidosNota_.Buscar(
        Chave::Chave({Value::fromInteger(filial), Value::fromString(numero), Value::fromString(serie)}));
}

const DadosPedido& LeituraCarga::Pedido(const std::string& pedido) const {
    static const DadosPedido nenhum;
    const auto it = pedidos_.find(RTrim(pedido));
    return it == pedidos_.end() ? nenhum : it->second;
}

LeituraCarga::Linhas LeituraCarga::ItensNota(const std::string& pedido, const std::string& nota,
                                             const std::string& serie, int filial) const {
    return itensNota_.Buscar(Chave::Chave(
        {Value::fromString(pedido), Value::fromString(nota), Value::fromString(serie), Value::fromInteger(filial)}));
}

LeituraCarga::Linhas LeituraCarga::ParcelasPedido(const std::string& pedido) const {
    return parcelasPedido_.Buscar(Chave::Chave({Value::fromString(pedido)}));
}

LeituraCarga::Linhas LeituraCarga::ParcelasPrazo(std::int64_t prazo) const {
    return parcelasPrazo_.Buscar(Chave::Chave({Value::fromInteger(prazo)}));
}

std::optional<std::string> LeituraCarga::DescricaoPrazoPedido(const std::string& codigo) const {
    const auto it = tabela98_.find(RTrim(codigo));
    if (it == tabela98_.end()) return std::nullopt;
    return it->second;
}

std::string LeituraCarga::CodigoPrazoNota(const std::string& padrao) const {
    for (const auto& [codigo, descricao] : tabela18_)
        if (Like(descricao, padrao)) return codigo;
    return {};
}

void LeituraCarga::LiberarNota(int filial, const std::string& numero, const std::string& serie) {
    const std::string nota = Chave::Chave({Value::fromInteger(filial), Value::fromString(numero), Value::fromString(serie)});
    for (const auto& link : pedidosNota_.Buscar(nota)) {
        const std::string pedido = link.fieldByName("NUMPED_NP").asString();
        itensNota_.Liberar(Chave::Chave({Value::fromString(pedido), Value::fromString(numero), Value::fromString(serie),
                                         Value::fromInteger(filial)}));
        const auto restantes = notasDoPedido_.find(RTrim(pedido));
        if (restantes != notasDoPedido_.end() && --restantes->second == 0) {
            pedidos_.erase(restantes->first);
            parcelasPedido_.Liberar(Chave::Chave({Value::fromString(pedido)}));
            notasDoPedido_.erase(restantes);
        }
    }
    pedidosNota_.Liberar(nota);
}

bool Like(const std::string& texto, const std::string& padrao) {
    // Greedy match with one backtrack point at the last "%".
    std::size_t t = 0, p = 0, estrela = std::string::npos, marca = 0;
    while (t < texto.size()) {
        if (p < padrao.size() && padrao[p] == '%') {
            estrela = p++;
            marca = t;
        } else if (p < padrao.size() && (padrao[p] == '_' || padrao[p] == texto[t])) {
            ++p;
            ++t;
        } else if (estrela != std::string::npos) {
            p = estrela + 1;
            t = ++marca;
        } else {
            return false;
        }
    }
    while (p < padrao.size() && padrao[p] == '%') ++p;
    return p == padrao.size();
}

std::unique_ptr<LeituraCarga> LerCarga(TDM& dm, const FiltroPendentes& f) {
    auto l = std::make_unique<LeituraCarga>();
    sql::Query q(dm.sqlCon);

    // Copies of the invoices under their derived branch (VerificarGerado).
    Preparar(q,
             {"select C.FILIAL_NS, C.DOCTO_NS, C.SERIE_NS from NOTASAI N",
              "join NOTASAI C on C.DOCTO_NS = N.DOCTO_NS and C.SERIE_NS = N.SERIE_NS and C.FILIAL_NS = " +
                  FilialGerada(dm, "N"),
              "where " + CondicaoPendentes(f, "N")},
             f);
    for (q.open(); !q.eof(); q.next())
        l->copias_.insert(Chave::Chave({q.field(0), q.field(1), q.field(2)}));
    q.close();

    // Receivables of the invoices' numbers under the derived branch not on a collection list:
    // only the latest issue date of each matters.
    Preparar(q,
             {"select D.FILIAL_DP, D.NUM_DP, D.EMISSAO_DP from NOTASAI N",
              "join DUPLICATAS D on D.NUM_DP = N.DOCTO_NS and D.FILIAL_DP = " + FilialGerada(dm, "N"),
              "where " + CondicaoPendentes(f, "N") + " and D.DTROMANEIO_DP is null"},
             f);
    for (q.open(); !q.eof(); q.next()) {
        const TDateTime emissao = q.field(2).asDateTime();
        auto [it, novo] = l->duplicatas_.emplace(Chave::Chave({q.field(0), q.field(1)}), emissao);
        if (!novo && emissao > it->second) it->second = emissao;
    }
    q.close();

    // The order links of every invoice with their orders (CarregarPedidosNota), by invoice. Only
    // the columns the steps read are kept, here and below: the read set holds all of a load's rows
    // at once.
    Preparar(q,
             {"select NP.FILIAL_NP as K_FILIAL, NP.NUMNOTA_NP as K_NOTA, NP.SERIENOTA_NP as K_SERIE,",
              "       NP.NUMNOTA_NP, NP.SERIENOTA_NP, NP.NUMPED_NP, NP.FILIAL_NP, PV.TABPRAZO_PV,",
              "       PV.SITDUP_PV, PV.COMISSREC_PV, PV.DESCTO_PV, PV.COMISSRECGER_PV,",
              // The notes are a blob, and every blob read costs its own round trips: notes of up
              // to NotasCurtas characters (nearly all) come as text in the row, only longer ones
              // as a blob.
              "       IIF(CHAR_LENGTH(PV.OBS_PV) <= " + NotasCurtas + ", CAST(PV.OBS_PV AS VARCHAR(" + NotasCurtas +
                  ")), NULL) AS OBS_PV,",
              "       IIF(CHAR_LENGTH(PV.OBS_PV) > " + NotasCurtas + ", PV.OBS_PV, NULL) AS OBS_PV_LONGA,",
              "       PV.DESCTOVINCVENCTO_PV, PV.DESCDP_PV,",
              "       PV.COMISRECP_PV, PV.PRAZOPAGTO_PV, NS.EMISSAO_NS, PV.VRDESCTO_PV, "
              "PV.DTBASE_CREC_PV, NS.DTBASE_PARC_NS,",
              "       PV.DESCTO_APROVADO_PV, PV.PDESCTO_TAB_PV, PV.PABAT_TAB_PV, PV.VRABAT_TAB_PV, TABELA_PRECOS_PV",
              NotasComPedidos(f, " left join PEDVENDA PV on NP.NUMPED_NP=PV.NUM_PV"
                                 " left join NOTASAI NS on NP.FILIAL_NP = NS.FILIAL_NS and NP.NUMNOTA_NP = NS.DOCTO_NS"
                                 " AND NP.SERIENOTA_NP = NS.SERIE_NS AND PV.codcli_pv = NS.codigo_ns") +
                  " and PV.codcli_pv IS NOT NULL"},
             f);
    l->pedidosNota_.Ler(q, 3);
    l->pedidosNota_.CompletarNulos("OBS_PV", "OBS_PV_LONGA");
    l->pedidosNota_.ParaCadaLinha(
        [&](const TabelaAgrupada::Linha& link) { ++l->notasDoPedido_[RTrim(link.fieldByName("NUMPED_NP").asString())]; });

    // The order model's two statements for every order of the load.
    Preparar(q, LinhasPedidos(PedidosDaCarga(f)), f);
    LerPedidos(q, l->pedidos_);
    Preparar(q, LinhasItensPedidos(PedidosDaCarga(f)), f);
    LerItensPedidos(q, l->pedidos_);

    // The items each order billed on each invoice (CopiarItensPV or CopiarItensPVGrade).
    const std::string links = "(select distinct NP.NUMPED_NP, NP.NUMNOTA_NP, NP.SERIENOTA_NP, NP.FILIAL_NP " +
                              NotasComPedidos(f) + ") K";
    const std::string chaveItens =
        "K.NUMPED_NP as K_PED, K.NUMNOTA_NP as K_NF, K.SERIENOTA_NP as K_SER, K.FILIAL_NP as K_FIL, ";
    if (dm.Parametros.GerarItensFormaAgrupNF) {
        Preparar(q,
                 {"SELECT " + chaveItens + "G.ITEM_IT, PADRON_IT, G.TAM_IT, G.QTPED_IT, ROYALTY_IT,",
                  "TP_COMIS_IT, PERC_COMIS_IT, PERC_COMIS_FAT_IT, PR.UN_PR,",
                  "IIF(I.PRODCLI_IT <> '', I.PRODCLI_IT, I.PROD_IT) COD_PROD,",
                  "CASE WHEN I.PRODCLI_IT <> '' THEN IIF(PC.DESCNF_PR <> '', PC.DESCNF_PR, PC.DESC_PR) ELSE "
                  "IIF(PR.DESCNF_PR <> '', PR.DESCNF_PR, PR.DESC_PR) END DESC_PROD,",
                  "(SELECT DESC_PP FROM PADRONIZ_PRODUTO PP WHERE PP.PROD_PP = IIF(I.PRODCLI_IT <> '', I.PRODCLI_IT, "
                  "I.PROD_IT) AND PP.PADRONIZ_PP = I.PADRON_IT) DESC_PADRON",
                  "FROM " + links,
                  "INNER JOIN ITENSPVGRADE G ON G.PEDIDO_IT = K.NUMPED_NP",
                  "INNER JOIN ITENSPV I ON I.PEDIDO_IT = G.PEDIDO_IT AND I.ITEM_IT = G.ITEM_IT INNER JOIN PEDVENDA P "
                  "ON P.NUM_PV = I.PEDIDO_IT",
                  "LEFT JOIN PRODUTO PR ON PR.COD_PR = I.PROD_IT LEFT JOIN PRODUTO PC ON PC.COD_PR = I.PRODCLI_IT",
                  "WHERE I.SERIE_IT = K.SERIENOTA_NP AND I.FILIAL_IT = K.FILIAL_NP AND I.NF_IT = K.NUMNOTA_NP",
                  "ORDER BY K.NUMPED_NP, K.NUMNOTA_NP, K.SERIENOTA_NP, K.FILIAL_NP, G.PEDIDO_IT, G.ITEM_IT, G.TAM_IT"},
                 f);
    } else {
        Preparar(q,
                 {"select " + chaveItens +
                      "ITEM_IT, PROD_IT, PRODCLI_IT, PADRON_IT, TP_COMIS_IT, PERC_COMIS_IT, PERC_COMIS_FAT_IT, PR.UN_PR",
                  "from " + links,
                  "join ITENSPV i on i.PEDIDO_IT = K.NUMPED_NP and i.SERIE_IT = K.SERIENOTA_NP and i.FILIAL_IT = "
                  "K.FILIAL_NP and i.NF_IT = K.NUMNOTA_NP",
                  "left join PRODUTO PR on PR.COD_PR = I.PROD_IT"},
                 f);
    }
    l->itensNota_.Ler(q, 4);

    // Instalment plans (CarregarParcelas): the orders' own, and their payment terms'.
    Preparar(q,
             {"select K.NUMPED_NP as K_PED, PP.DIAS_PP as DIAS, PP.SITDUP_PP as SITDUP, PP.PERC_PP as PERC, "
              "PP.TPPARC_PP",
              "from " + PedidosDaCarga(f) + " join PEDVENDA_PARCELAS PP on PP.PEDVENDA_PP = K.NUMPED_NP",
              "order by K.NUMPED_NP, PP.DIAS_PP"},
             f);
    l->parcelasPedido_.Ler(q, 1);
    Preparar(q,
             {"select T.PRAZOPAGTO_PV as K_PRAZO, PA.DIAS_PA as DIAS, PA.SIT_PA as SITDUP, PA.PERC_PA as PERC, "
              "PA.AVISTA_PA",
              "from (select distinct PV.PRAZOPAGTO_PV " +
                  NotasComPedidos(f, " join PEDVENDA PV on PV.NUM_PV = NP.NUMPED_NP") + ") T",
              "join PRAZOPAGTO_PARC PA on PA.ID_PRAZOPAGTO_PA = T.PRAZOPAGTO_PV",
              "where PA.SEMCOB_PA='S'",
              "order by T.PRAZOPAGTO_PV, PA.DIAS_PA"},
             f);
    l->parcelasPrazo_.Ler(q, 1);

    // The code tables of payment terms (BuscarPrazoTabela), in the tables' own order.
    q.setLines({"select NUM_TA, COD_TA, DESC_TA from TABELA where NUM_TA = '18' or NUM_TA = '98'"});
    for (q.open(); !q.eof(); q.next()) {
        const std::string tabela = RTrim(q.field(0).asString());
        if (tabela == "98")
            l->tabela98_.emplace(RTrim(q.field(1).asString()), q.field(2).asString());
        else
            l->tabela18_.emplace_back(q.field(1).asString(), q.field(2).asString());
    }
    q.close();
    return l;
}

} // namespace fat::billing
