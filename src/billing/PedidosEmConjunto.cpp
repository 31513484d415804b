/*
 * Builds the order and order-item statements over a derived table of order numbers and reads their
 * rows into per-order DadosPedido entries keyed by the number without trailing blanks. The caller
 * sets the text and binds parameters first; LerPedidos and LerItensPedidos each open, walk and
 * close the query.
 */
#include "billing/PedidosEmConjunto.h"

#include "platform/core/Format.h"
#include "platform/sql/Query.h"

namespace fat::billing {

std::vector<std::string> LinhasPedidos(const std::string& pedidos) {
    // TOTAL_PEDIDO and TOTAL_PEDIDO_BRUTO sum each item's price times its size-grid quantity over
    // items not cancelled in SIT_IT or STATUS_IT; a null STATUS_IT counts as not cancelled.
    return {"SELECT K.NUMPED_NP, P.DESCTO_PV, P.VRDESCTO_PV, P.PDESCTO_TAB_PV, P.DESCTO_APROVADO_PV, P.PABAT_TAB_PV, "
            "P.VRABAT_TAB_PV, P.APLICAR_VR_DESCTO_PROMOCAO_PV,",
            "(SELECT SUM(I.preco_it * ( SELECT SUM(G.qtped_it) FROM ITENSPVGRADE G WHERE G.pedido_it = I.pedido_it "
            "AND G.item_it = I.item_it))",
            "FROM ITENSPV I WHERE I.pedido_it = P.num_pv AND I.SIT_IT <> 'C' AND (I.STATUS_IT <> 'C' OR I.STATUS_IT "
            "IS NULL)) AS TOTAL_PEDIDO,",
            "(SELECT SUM(I.preco_bruto_it * ( SELECT SUM(G.qtped_it) FROM ITENSPVGRADE G WHERE G.pedido_it = "
            "I.pedido_it AND G.item_it = I.item_it))",
            "FROM ITENSPV I WHERE I.pedido_it = P.num_pv AND I.SIT_IT <> 'C' AND (I.STATUS_IT <> 'C' OR I.STATUS_IT "
            "IS NULL)) AS TOTAL_PEDIDO_BRUTO",
            "FROM " + pedidos + " JOIN PEDVENDA P ON P.num_pv = K.NUMPED_NP"};
}

std::vector<std::string> LinhasItensPedidos(const std::string& pedidos) {
    return {"SELECT K.NUMPED_NP, I.ITEM_IT, I.VRDESCTO_IT, I.PDESCTO_IT, I.PRECO_IT, I.PRECO_BRUTO_IT, I.NF_IT, "
            "I.VR_DESCTO_COMIS_IT, I.VR_DESCTO_PROMOCAO_IT,",
            "(SELECT SUM(G.QTPED_IT) FROM ITENSPVGRADE G WHERE G.PEDIDO_IT = I.PEDIDO_IT AND G.ITEM_IT = I.ITEM_IT) "
            "AS TOTAL_PARES",
            "FROM " + pedidos + " JOIN ITENSPV I ON I.PEDIDO_IT = K.NUMPED_NP"};
}

void LerPedidos(sql::Query& q, PedidosLidos& destino, const std::unordered_set<std::string>* apenas) {
    for (q.open(); !q.eof(); q.next()) {
        std::string pedido = TrimTrailingBlanks(q.field(0).asString());
        // A repeated order number overwrites the earlier row, and indexing destino creates the
        // entry when it is missing.
        if (!apenas || apenas->count(pedido)) destino[std::move(pedido)].Pedido = LerLinhaPedido(q);
    }
    q.close();
}

void LerItensPedidos(sql::Query& q, PedidosLidos& destino, const std::unordered_set<std::string>* apenas) {
    for (q.open(); !q.eof(); q.next()) {
        std::string pedido = TrimTrailingBlanks(q.field(0).asString());
        // Items are appended in the order the query returns them, so reading twice into the same
        // destino lists them twice.
        if (!apenas || apenas->count(pedido)) destino[std::move(pedido)].Itens.push_back(LerLinhaItemPedido(q));
    }
    q.close();
}

} // namespace fat::billing
