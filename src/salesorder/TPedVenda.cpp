/*
 * Loads one sales order into the model and answers questions about its computed items. The
 * constructor reads the company rules from CONFIG once, and both queries keep their texts for
 * every later load. The querying overload of CarregarPedido reads the order row and item rows into
 * a DadosPedido, closes the queries, and passes the data to the overload that takes read data.
 * That overload builds a fresh load, computes its items and only then moves it over the current
 * one. So a failing read or computation leaves the previous order in place. ObterItem and
 * ValorDescontoNota then read only that stored load.
 */
#include "salesorder/TPedVenda.h"

#include "salesorder/ArredondarCasas.h"
#include "platform/core/Errors.h"
#include "platform/sql/Connection.h"

#include <type_traits>
#include <utility>

namespace fat {

namespace {

// Read once, at construction: its name picks the company rules that decide how order discounts are
// applied to every order this model loads.
const std::vector<std::string> TextoEmpresa = {"SELECT NOME_EMPRESA FROM CONFIG"};

// The two totals leave out cancelled items.
const std::vector<std::string> TextoPedido = {
    "SELECT P.DESCTO_PV, P.VRDESCTO_PV, P.PDESCTO_TAB_PV, P.DESCTO_APROVADO_PV, P.PABAT_TAB_PV, P.VRABAT_TAB_PV, P.APLICAR_VR_DESCTO_PROMOCAO_PV,",
    "(SELECT SUM(I.preco_it * ( SELECT SUM(G.qtped_it) FROM ITENSPVGRADE G WHERE G.pedido_it = I.pedido_it AND G.item_it = I.item_it))",
    "FROM ITENSPV I WHERE I.pedido_it = P.num_pv AND I.SIT_IT <> 'C' AND (I.STATUS_IT <> 'C' OR I.STATUS_IT IS NULL)) AS TOTAL_PEDIDO,",
    "(SELECT SUM(I.preco_bruto_it * ( SELECT SUM(G.qtped_it) FROM ITENSPVGRADE G WHERE G.pedido_it = I.pedido_it AND G.item_it = I.item_it))",
    "FROM ITENSPV I WHERE I.pedido_it = P.num_pv AND I.SIT_IT <> 'C' AND (I.STATUS_IT <> 'C' OR I.STATUS_IT IS NULL)) AS TOTAL_PEDIDO_BRUTO",
    "FROM PEDVENDA P WHERE P.num_pv = :pedido",
};

// Every item, cancelled ones included; no ordering.
const std::vector<std::string> TextoItens = {
    "SELECT I.ITEM_IT, I.VRDESCTO_IT, I.PDESCTO_IT, I.PRECO_IT, I.PRECO_BRUTO_IT, I.SIT_IT, I.STATUS_IT, I.NF_IT, I.MULTGRADE_IT, I.VR_DESCTO_COMIS_IT, I.VR_DESCTO_PROMOCAO_IT,",
    "(SELECT SUM(G.QTPED_IT) FROM ITENSPVGRADE G WHERE G.PEDIDO_IT = I.PEDIDO_IT AND G.ITEM_IT = I.ITEM_IT) AS TOTAL_PARES,",
    "(SELECT COUNT(*) FROM ITENSPV_EMBALAGEM E WHERE E.PEDIDO_IT = I.PEDIDO_IT AND E.ITEM_IT = I.ITEM_IT) AS TOTAL_EMB",
    "FROM ITENSPV I WHERE I.PEDIDO_IT = :PEDIDO",
};

double Numero(const sql::Query& q, const char* campo) { return q.fieldByName(campo).asFloat(); }
std::string Texto(const sql::Query& q, const char* campo) { return q.fieldByName(campo).asString(); }

// NOME_EMPRESA of CONFIG's row; without a row, empty (the standard rules).
RegrasEmpresa LerRegrasEmpresa(sql::Connection& connection) {
    sql::Query empresa(connection);
    empresa.setLines(TextoEmpresa);
    empresa.open();
    return RegrasEmpresa::De(empresa.eof() ? std::string() : Texto(empresa, "NOME_EMPRESA"));
}

} // namespace

// Building the model opens a query on the connection, so the connection must already be usable
// here.
TPedVenda::TPedVenda(sql::Connection& connection)
    : Connection_(connection), Regras_(LerRegrasEmpresa(Connection_)), sqlPedido(Connection_), sqlItens(Connection_) {
    sqlPedido.setLines(TextoPedido);
    sqlItens.setLines(TextoItens);
}

void TPedVenda::CarregarPedido(const std::string& pedido, bool usarPrecoBruto) {
    DadosPedido dados;
    try {
        // Each query is closed before its parameter is set, so that opening it runs it again for
        // the new order number rather than keeping the previous result.
        sqlPedido.close();
        sqlPedido.paramByName("pedido").setAsString(pedido);
        sqlPedido.open();
        sqlItens.close();
        sqlItens.paramByName("PEDIDO").setAsString(pedido);
        sqlItens.open();
        dados = LerPedido();
    } catch (...) {
        // Both queries are closed on failure so the next load starts from closed queries. Errors
        // from the closing are swallowed so the error rethrown is the one from the read, and the
        // current load is not touched.
        try {
            sqlPedido.close();
            sqlItens.close();
        } catch (...) {
        }
        throw;
    }
    // The queries are already closed by LerPedido, so the computation runs on the read data alone,
    // exactly as for data read beforehand.
    CarregarPedido(pedido, usarPrecoBruto, dados);
}

TPedido LerLinhaPedido(const sql::Query& q) {
    TPedido p;
    p.TotalPedido = Numero(q, "TOTAL_PEDIDO");
    p.TotalPedidoBruto = Numero(q, "TOTAL_PEDIDO_BRUTO");
    p.DesctoPv = Numero(q, "DESCTO_PV");
    p.VrDesctoPv = Numero(q, "VRDESCTO_PV");
    // Both flag texts are kept as read; the computation only tests them against "N", so an empty
    // or null text counts as yes.
    p.DesctoAprovado = Texto(q, "DESCTO_APROVADO_PV");
    p.PDesctoTab = Numero(q, "PDESCTO_TAB_PV");
    p.PAbatTab = Numero(q, "PABAT_TAB_PV");
    p.VrAbatTab = Numero(q, "VRABAT_TAB_PV");
    p.AplicarVrDesctoPromocao = Texto(q, "APLICAR_VR_DESCTO_PROMOCAO_PV");
    return p;
}

LinhaItemPedido LerLinhaItemPedido(const sql::Query& q) {
    LinhaItemPedido l;
    l.Item = Texto(q, "ITEM_IT");
    l.NF = Texto(q, "NF_IT");
    l.TotalPares = Numero(q, "TOTAL_PARES");
    l.PrecoLiquido = Numero(q, "PRECO_IT");
    l.PrecoBruto = Numero(q, "PRECO_BRUTO_IT");
    l.VrDescto = Numero(q, "VRDESCTO_IT");
    l.VrDesctoComis = Numero(q, "VR_DESCTO_COMIS_IT");
    l.VrDesctoPromocao = Numero(q, "VR_DESCTO_PROMOCAO_IT");
    l.PDescto = Numero(q, "PDESCTO_IT");
    return l;
}

void TPedVenda::CarregarPedido(const std::string& pedido, bool usarPrecoBruto, const DadosPedido& dados) {
    Carga nova;
    nova.NumPedido = pedido;
    nova.UsarPrecoBruto = usarPrecoBruto;
    AplicarDados(nova, dados);
    CalcularItens(nova);
    // The move cannot fail: the load is taken whole or not at all.
    static_assert(std::is_nothrow_move_assignable_v<Carga>);
    Carga_ = std::move(nova);
}

DadosPedido TPedVenda::LerPedido() {
    DadosPedido dados;
    // One row for an existing order, none for a number that no order has.
    for (; !sqlPedido.eof(); sqlPedido.next()) dados.Pedido = LerLinhaPedido(sqlPedido);
    for (; !sqlItens.eof(); sqlItens.next()) dados.Itens.push_back(LerLinhaItemPedido(sqlItens));
    sqlPedido.close();
    sqlItens.close();
    return dados;
}

void TPedVenda::AplicarDados(Carga& carga, const DadosPedido& dados) {
    carga.Pedido = dados.Pedido;
    // Sums over every item at both prices, whatever the flag and the item's status.
    double SN = 0;
    double SB = 0;
    for (const LinhaItemPedido& linha : dados.Itens) {
        TItemPedido item;
        // The flag picks the price the computation uses, but both sums below always take both
        // prices.
        item.Preco = carga.UsarPrecoBruto ? linha.PrecoBruto : linha.PrecoLiquido;
        item.TotalPares = linha.TotalPares;
        item.VrDescto = linha.VrDescto;
        item.VrDesctoComis = linha.VrDesctoComis;
        item.VrDesctoPromocao = linha.VrDesctoPromocao;
        item.PDescto = linha.PDescto;
        item.RateioVrDescto = 0;
        item.Item = linha.Item;
        item.NF = linha.NF;
        // A repeated item number replaces the earlier entry in place. Rows "1", "2", "1" give two
        // items, with the third row's values at the first position, while SN and SB still count
        // all three rows.
        AdicionarItem(carga.Itens, item);

        SN += linha.TotalPares * linha.PrecoLiquido;
        SB += linha.TotalPares * linha.PrecoBruto;
    }

    // Null SQL totals (every item cancelled, or no grid rows) fall back to the item sums.
    if (carga.Pedido.TotalPedido == 0) carga.Pedido.TotalPedido = SN;
    if (carga.Pedido.TotalPedidoBruto == 0) carga.Pedido.TotalPedidoBruto = SB;
}

void TPedVenda::AdicionarItem(std::vector<TItemPedido>& itens, const TItemPedido& item) {
    for (auto& existente : itens) {
        if (existente.Item == item.Item) {
            existente = item;
            return;
        }
    }
    itens.push_back(item);
}

TItemPedido TPedVenda::ObterItem(const std::string& item) const {
    for (const auto& i : Carga_.Itens)
        if (i.Item == item) return i;
    // Every caller asks for items of the loaded order; a zero item would only turn into a
    // division by zero further on, so the miss is reported where it happens.
    throw Error("Item '" + item + "' is not in sales order '" + Carga_.NumPedido + "'");
}

// Only items whose NF equals nf are summed, using the values computed at load time.
double TPedVenda::ValorDescontoNota(const std::string& nf) const {
    double SL = 0;
    double SB = 0;
    for (const auto& i : Carga_.Itens) {
        if (i.NF != nf) continue;
        SL += i.ValorLiquido;
        SB += i.ValorBruto;
    }
    // Each sum is rounded to two places before the subtraction. For example, gross 100.004 and net
    // 89.996 give 100.00 - 90.00 = 10.00.
    return ArredondarCasas(SB, 2) - ArredondarCasas(SL, 2);
}

} // namespace fat
