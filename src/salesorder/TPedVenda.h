#pragma once
#include "company/RegrasEmpresa.h"
#include "platform/sql/Query.h"
#include "salesorder/DadosPedido.h"
#include "salesorder/TItemPedido.h"
#include "salesorder/TPedido.h"

#include <string>
#include <vector>

namespace fat {

// The sales order model: loads one order with its items and size-grid quantities and works
// out every item's gross value and its net value after the item and order discounts.
// The data module keeps two of them, one loaded with gross and one with net prices.
class TPedVenda {
public:
    // The connection is not owned. Opens the company query (its name decides the company
    // rule for the life of the object); loads nothing.
    explicit TPedVenda(sql::Connection& connection);
    TPedVenda(const TPedVenda&) = delete;
    TPedVenda& operator=(const TPedVenda&) = delete;

    // Loads the order and computes its items. A number that no order has leaves no items
    // and a TPedido of zeros. On failure the previous load stays as it was.
    void CarregarPedido(const std::string& pedido, bool usarPrecoBruto);
    // The same from the order's rows read beforehand (no query runs); on failure too the
    // previous load stays.
    void CarregarPedido(const std::string& pedido, bool usarPrecoBruto, const DadosPedido& dados);

    // A copy of the first item whose number equals `item` exactly. Raises Error naming
    // the item and the order when the loaded order has no such item.
    TItemPedido ObterItem(const std::string& item) const;

    // Discount of the items billed on invoice `nf`: the gross sum minus the net sum, each
    // rounded to 2 decimals; 0 when no item carries that invoice.
    double ValorDescontoNota(const std::string& nf) const;

    bool UsarPrecoBruto() const { return Carga_.UsarPrecoBruto; }
    const TPedido& Pedido() const { return Carga_.Pedido; }
    const std::vector<TItemPedido>& Itens() const { return Carga_.Itens; }
    // The company's rules as CONFIG held them when the object was made.
    const RegrasEmpresa& Regras() const { return Regras_; }

private:
    sql::Connection& Connection_;
    RegrasEmpresa Regras_;
    sql::Query sqlPedido;
    sql::Query sqlItens;

    // What one load leaves. A load builds a new one aside and moves it in only when it is
    // complete, so that a failure keeps the previous load whole, flag included, and the model
    // never holds values computed under another flag than the one it reports.
    struct Carga {
        std::string NumPedido;
        bool UsarPrecoBruto = false;
        TPedido Pedido;
        std::vector<TItemPedido> Itens;
    };
    Carga Carga_;

    DadosPedido LerPedido();
    static void AplicarDados(Carga& carga, const DadosPedido& dados);
    static void AdicionarItem(std::vector<TItemPedido>& itens, const TItemPedido& item);
    void CalcularItens(Carga& carga) const;
    TItemPedido CalcularItem(const Carga& carga, TItemPedido item) const;

    // Order discounts apply unless they are not approved in the net-price instance.
    static bool AplicarDescontosPedido(const Carga& carga);
    // The two company rules for the order discounts of one item (net value N, gross value B).
    static double DescontosPedidoSobreLiquido(const TPedido& pedido, double N);
    static double DescontosPedidoPadrao(const TPedido& pedido, TItemPedido& item, double B, double N);
};

} // namespace fat
