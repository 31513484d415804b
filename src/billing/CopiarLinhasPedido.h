#pragma once
// The walk over an order's item rows billed on an invoice that both ways of copying them share:
// the rows of the load's read set, or those of the item query run with the caller's text; then
// the order's closing rules.
#include "billing/CopiarItensRegras.h"
#include "billing/LeituraCarga.h"

#include <string>
#include <vector>

namespace fat::billing {

// copiar(linha) makes or merges the row's copy and returns the row's gross value VB; the result
// is the invoice's VALORPED after this order (R11, R12).
template <class Copiar>
Amount CopiarLinhasPedido(TDM& dm, const LeituraCarga* leitura, const std::vector<std::string>& texto,
                          const std::string& pedido, const std::string& nota, const std::string& serie, int filial,
                          Copiar&& copiar) {
    Amount G;
    if (leitura) {
        for (const auto& linha : leitura->ItensNota(pedido, nota, serie, filial)) G += copiar(linha);
    } else {
        sql::Query& itens = dm.sqlItensPv;
        PrepararConsulta(itens, texto, pedido, nota, serie, filial);
        ConsultaAberta consulta(itens);
        for (itens.open(); !itens.eof(); itens.next()) G += copiar(itens);
    }
    return FecharPedido(dm, G, nota);
}

} // namespace fat::billing
