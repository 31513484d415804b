/*
 * Carries out the header's copy rules on the TDM's datasets. For each row, the copy routines load
 * both order models, bind the source query, derive the prices, then find or append a copy in
 * cdsItens and add its real value. After an order's rows, FecharPedido folds them into cdsGera's
 * VALORPED. PrecosUnitarios derives the unit prices, and CalcularPrecos then replaces P through
 * the partial rule. SomarValorReal works on cdsItens' current record, so LocalizarCopia with edit,
 * or NovaCopia, must come first.
 */
#include "billing/CopiarItensRegras.h"
#include "billing/GeraParcial.h"

#include "billing/LeituraCarga.h"
#include "platform/core/Errors.h"
#include "salesorder/TPedVenda.h"

namespace fat::billing {

void ExigirQuantidade(double quantidade, const std::string& pedido, const std::string& item) {
    // An exact compare: only a quantity of exactly zero stops the load, so a negative or tiny
    // quantity still reaches the divisions.
    if (quantidade == 0) throw Error("Quantidade zero no item " + item + " do pedido " + pedido + ".");
}

void CarregarModelos(TDM& dm, const std::string& pedido, const LeituraCarga* leitura) {
    if (leitura) {
        const DadosPedido& dados = leitura->Pedido(pedido);
        dm.PedVendaBruto->CarregarPedido(pedido, true, dados);
        dm.PedVendaLiquido->CarregarPedido(pedido, false, dados);
        return;
    }
    dm.PedVendaBruto->CarregarPedido(pedido, true);
    dm.PedVendaLiquido->CarregarPedido(pedido, false);
}

void PrepararConsulta(sql::Query& consulta, const std::vector<std::string>& linhas, const std::string& pedido,
                      const std::string& nota, const std::string& serie, int filial) {
    consulta.close();
    if (consulta.lines() != linhas) consulta.setLines(linhas);
    consulta.paramByName("PED").setAsString(pedido);
    consulta.paramByName("NF").setAsString(nota);
    consulta.paramByName("SER").setAsString(serie);
    consulta.paramByName("FIL").setAsInteger(filial);
}

PrecosCopia PrecosUnitarios(const ValoresLinha& v) {
    PrecosCopia p;
    // Callers run ExigirQuantidade on Q first; for example, VB 120.00 over Q 12 gives a UB of
    // 10.00.
    p.UB = v.VB.dividedBy(v.Q);          // R1
    // With NB 100.00, NL 80.00 and Q 10, UD is 2.00 per unit.
    p.UD = (v.NB - v.NL).dividedBy(v.Q); // R2
    p.P = p.UB;
    return p;
}

Amount PrecoCopia(const RegrasEmpresa& empresa, const PrecosCopia& precos, bool parcial) {
    return empresa.PrecoCopiaPelaDiferenca && parcial ? precos.UD : precos.UB;
}

PrecosCopia CalcularPrecos(TDM& dm, const ValoresLinha& v) {
    PrecosCopia p = PrecosUnitarios(v);
    p.P = PrecoCopia(dm.Empresa, p, GeraParcial(dm, p.UD, p.UB));
    return p;
}

bool LocalizarCopia(TDM& dm, const std::string& campos, std::vector<Value> valores, Amount preco) {
    // The price is appended as the last key value, so the field list must end with the price
    // field, as both callers' lists do with PRECO_SA.
    valores.push_back(Value::fromFloat(preco.toDouble()));
    return dm.cdsItens.locate(campos, valores, data::LocateOptions{.caseInsensitive = true});
}

void NovaCopia(TDM& dm, int item, const std::string& nota, const std::string& serie, int filial,
               TDateTime emissao, const std::string& unidade, const PrecosCopia& precos) {
    data::ClientDataSet& c = dm.cdsItens;
    c.append();
    c.fieldByName("FILIAL_NF").setAsInteger(filial);
    c.fieldByName("FILIAL_SA").setAsInteger(dm.FilGera);
    c.fieldByName("DOCTO_SA").setAsString(nota);
    c.fieldByName("SERIE_SA").setAsString(serie);
    c.fieldByName("ITEM_SA").setAsInteger(item);
    c.fieldByName("DATA_SA").setAsDateTime(DateOf(emissao));
    c.fieldByName("UN_SA").setAsString(unidade);
    c.fieldByName("PRECO_SA").setAsFloat(precos.P.toDouble());
    c.fieldByName("PRECO_BRUTO_SA").setAsFloat(precos.UB.toDouble());
}

void SomarValorReal(data::ClientDataSet& copias, const ValoresLinha& v, bool parcial) {
    data::Field& real = copias.fieldByName("PRREAL_SA");
    const Amount x = parcial ? v.NB - v.NL : v.NB; // R8
    real.setAsFloat((real.asAmount() + x).toDouble());
    copias.fieldByName("VRDESCTO_SA").setAsFloat(0); // R9
}

Amount FecharPedido(TDM& dm, Amount somaBruta, const std::string& nota) {
    data::ClientDataSet& g = dm.cdsGera;
    data::Field& valorPed = g.fieldByName("VALORPED");
    // R11: the order's gross value on this invoice less the discount of its billed items.
    const Amount desconto = Amount::fromDouble(dm.PedVendaBruto->ValorDescontoNota(nota));
    // For example, a VALORPED of 500.00, rows' gross of 300.00 and a billed-item discount of 20.00
    // give 780.00.
    Amount valor = valorPed.asAmount() + somaBruta - desconto;
    for (const char* campo : {"VRCOMIS_ITEM_FAT", "VRCOMIS_ITEM_REC"})
        g.fieldByName(campo).setAsFloat(g.fieldByName(campo).asFloat());

    // R12: the invoice's tax discounts come off once; the fields are then 0.
    if (dm.Parametros.SUF_DESCTO_SUFRAMA != "N") {
        for (const char* campo : {"VRDESCTOSUFRAMA_NS", "VRDESCTOPIS_NS", "VRDESCTOCOFINS_NS"}) {
            valor -= g.fieldByName(campo).asAmount();
            // Zeroing each field after subtracting it keeps a later order of the same invoice from
            // taking it off again.
            g.fieldByName(campo).setAsAmount(Amount());
        }
    }
    valorPed.setAsFloat(valor.toDouble());
    return valor;
}

ConsultaAberta::~ConsultaAberta() {
    // This destructor can run while an exception unwinds and must not throw then, so a failing
    // close is swallowed.
    try {
        consulta_.close();
    } catch (...) {
    }
}

} // namespace fat::billing
