// The computation of a loaded order's items: gross value, abatement, item discounts and the
// order discounts by the company rule.
#include "salesorder/TPedVenda.h"

#include "salesorder/ArredondarCasas.h"
#include "salesorder/ComporDesconto.h"

namespace fat {

namespace {

double R2(double v) { return ArredondarCasas(v, 2); }

} // namespace

bool TPedVenda::AplicarDescontosPedido(const Carga& carga) {
    return carga.Pedido.DesctoAprovado != "N" || carga.UsarPrecoBruto;
}

void TPedVenda::CalcularItens(Carga& carga) const {
    double rest = carga.Pedido.VrDesctoPv;
    for (auto& item : carga.Itens) {
        item = CalcularItem(carga, item);
        rest = rest - item.RateioVrDescto;
    }
    // The rounding residual of the money discount goes to the first item. An order whose
    // discounts are not applied (not approved, net prices) has no money discount to place.
    if (rest != 0 && !carga.Itens.empty() && AplicarDescontosPedido(carga))
        carga.Itens.front().ValorLiquido = carga.Itens.front().ValorLiquido - rest;
}

TItemPedido TPedVenda::CalcularItem(const Carga& carga, TItemPedido item) const {
    const TPedido& pedido = carga.Pedido;
    const double q = item.TotalPares;
    const double p = item.Preco;

    // Gross value.
    double B = q * p;

    // Abatement of the price table, gross prices only.
    if (carga.UsarPrecoBruto) {
        double L = B;
        if (pedido.PAbatTab > 0) L = L - R2(B * pedido.PAbatTab / 100);
        if (pedido.VrAbatTab > 0 && pedido.TotalPedidoBruto > 0)
            L = L - R2(B * pedido.VrAbatTab / pedido.TotalPedidoBruto);
        B = L;
    }

    // Item discounts per unit.
    double N = B - q * item.VrDescto - q * item.VrDesctoComis;

    // Promotion discount, unless switched off ("N"; empty applies it).
    if (pedido.AplicarVrDesctoPromocao != "N") N = N - R2(q * item.VrDesctoPromocao);

    // Item percentage.
    if (item.PDescto > 0) {
        const double u = p - p * item.PDescto / 100;
        N = N - (B - u * q);
    }

    // Order discounts by the company rule.
    if (AplicarDescontosPedido(carga))
        N = Regras_.DescontosPedidoSobreValorLiquido ? DescontosPedidoSobreLiquido(pedido, N)
                                                     : DescontosPedidoPadrao(pedido, item, B, N);

    item.ValorLiquido = N;
    item.ValorBruto = B;
    return item;
}

// The percentages are taken on the net value less the whole money discount; the
// money discount itself is not shared out (the residual step takes it from the first item).
double TPedVenda::DescontosPedidoSobreLiquido(const TPedido& pedido, double N) {
    double base = N - pedido.VrDesctoPv;
    if (pedido.DesctoPv > 0) {
        const double d = R2(base * pedido.DesctoPv / 100);
        N = N - d;
        base = base - d;
    }
    if (pedido.PDesctoTab > 0) N = N - R2(base * pedido.PDesctoTab / 100);
    return N;
}

// Every other company: the composed percentage on the unit price after item discounts,
// then the item's share of the money discount by its part of the net-price total.
double TPedVenda::DescontosPedidoPadrao(const TPedido& pedido, TItemPedido& item, double B, double N) {
    const double q = item.TotalPares;
    const double p = item.Preco;
    const double u2 = R2((p - item.VrDescto) - item.PDescto * p / 100);
    const double A0 = u2 * q;
    if (pedido.DesctoPv > 0 || pedido.PDesctoTab > 0) {
        const double c = ComporDesconto(pedido.DesctoPv, pedido.PDesctoTab);
        const double A1 = (u2 - u2 * c / 100) * q;
        N = N - (A0 - A1);
    }
    if (pedido.VrDesctoPv > 0 && pedido.TotalPedido > 0) {
        const double s = R2(B * pedido.VrDesctoPv / pedido.TotalPedido);
        item.RateioVrDescto = s;
        N = N - s;
    }
    return N;
}

} // namespace fat
