#pragma once
// What the order model reads of one sales order, as its two queries return it: the order's row
// (zeros and empty texts when there is none) and its item rows in the order returned. A load that
// read every order beforehand hands these to the model instead of letting it query.
#include "salesorder/TPedido.h"

#include <string>
#include <vector>

namespace fat {

namespace sql {
class Query;
}

struct LinhaItemPedido {
    std::string Item;            // ITEM_IT
    std::string NF;              // NF_IT
    double TotalPares = 0;       // TOTAL_PARES (null: 0)
    double PrecoLiquido = 0;     // PRECO_IT
    double PrecoBruto = 0;       // PRECO_BRUTO_IT
    double VrDescto = 0;         // VRDESCTO_IT
    double VrDesctoComis = 0;    // VR_DESCTO_COMIS_IT
    double VrDesctoPromocao = 0; // VR_DESCTO_PROMOCAO_IT
    double PDescto = 0;          // PDESCTO_IT
};

struct DadosPedido {
    TPedido Pedido;
    std::vector<LinhaItemPedido> Itens;
};

// The current row of a query with the order query's columns (TOTAL_PEDIDO ... APLICAR_VR_...).
TPedido LerLinhaPedido(const sql::Query& q);
// The current row of a query with the items query's columns (ITEM_IT ... TOTAL_PARES).
LinhaItemPedido LerLinhaItemPedido(const sql::Query& q);

} // namespace fat
