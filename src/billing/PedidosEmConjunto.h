#pragma once
// The order model's two statements (the order row and its item rows) for every order of a set at
// once, and the rows they return kept per order, as the model's own statements return them for
// one order.
#include "salesorder/DadosPedido.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fat {
namespace sql {
class Query;
}

namespace billing {

// The orders by number without trailing blanks (the database compares texts so).
using PedidosLidos = std::unordered_map<std::string, DadosPedido>;

// The statements' texts for the orders of `pedidos`, a derived table K with the column NUMPED_NP
// (one row per order); their first column is K.NUMPED_NP.
std::vector<std::string> LinhasPedidos(const std::string& pedidos);
std::vector<std::string> LinhasItensPedidos(const std::string& pedidos);

// Runs a query of LinhasPedidos or LinhasItensPedidos (text and parameters given) into `destino`.
// With `apenas`, only the orders it names (numbers without trailing blanks).
void LerPedidos(sql::Query& consulta, PedidosLidos& destino, const std::unordered_set<std::string>* apenas = nullptr);
void LerItensPedidos(sql::Query& consulta, PedidosLidos& destino,
                     const std::unordered_set<std::string>* apenas = nullptr);

} // namespace billing
} // namespace fat
