// The item copies of the current copy of cdsNFVrDif built again from the sales orders of its
// source invoice: one copy row per product and unit price, numbered across all the orders, with
// the items' gross values and the orders' invoice discounts summed for the new value.
#include "datamodule/TDM.h"
#include "billing/GeraParcial.h"

#include "billing/CopiarItensRegras.h"
#include "platform/data/DataSetGuards.h"
#include "reprocess/LeituraReprocessa.h"
#include "reprocess/TotaisCopia.h"
#include "salesorder/TPedVenda.h"

namespace fat {
namespace {

const std::vector<std::string>& LinhasItensPedido() {
    static const std::vector<std::string> linhas = {
        "select PEDIDO_IT, ITEM_IT, PROD_IT, PRODCLI_IT, PADRON_IT, PRECO_IT, ROYALTY_IT, PRECO_BRUTO_IT, NF_IT, "
        "VRDESCTO_IT, PDESCTO_IT, TP_COMIS_IT, PERC_COMIS_IT, PERC_COMIS_FAT_IT, p.vrdescto_pv, PR.UN_PR",
        "from ITENSPV i",
        "left join pedvenda p on p.num_pv = i.pedido_it",
        "left join PRODUTO PR on PR.COD_PR = I.PROD_IT",
        "where PEDIDO_IT = :PED and DTFATUR_IT = :DTFAT and FILIAL_IT = :FIL and NF_IT = :NF and SERIE_IT = :SERIE",
    };
    return linhas;
}

// The branch of the source invoice: the copy's branch divided by 100, truncated.
std::int64_t FilialOrigem(const data::ClientDataSet& lista) { return lista.fieldByName("FILIAL_NS").asInteger() / 100; }

// One order item row (the item statement's current row or the read set's row) into the copy's
// item copies: merged into the copy of the same product and price, or a new copy.
template <class Linha>
void RecriarItem(TDM& dm, reprocess::TotaisCopia& totais, const Linha& linha, const std::string& pedido) {
    const data::ClientDataSet& copia = dm.cdsNFVrDif;
    const std::string docto = copia.fieldByName("DOCTO_NS").asString();
    const std::string item = linha.fieldByName("ITEM_IT").asString();
    const TItemPedido G = dm.PedVendaBruto->ObterItem(item);
    const TItemPedido L = dm.PedVendaLiquido->ObterItem(item);
    // A zero quantity would make the unit prices infinite: nothing of this copy is written.
    billing::ExigirQuantidade(G.TotalPares, pedido, item);
    const billing::ValoresLinha v{G.TotalPares, Amount::fromDouble(G.ValorBruto), Amount::fromDouble(G.ValorLiquido),
                                  Amount::fromDouble(L.ValorLiquido)};
    billing::PrecosCopia precos = billing::PrecosUnitarios(v);
    totais.TotalBruto += v.VB;
    // The reprocessing's partial rule, decided on the unit prices, sets both the price and the
    // real value.
    const bool parcial =
        billing::GeraParcialReprocessa(dm, precos.UD, precos.UB, copia.fieldByName("PRAZO_NF_CONTAB").asString());
    precos.P = billing::PrecoCopia(dm.Empresa, precos, parcial);

    // Merged by the order's product code: a copy under the customer's code is never found.
    const std::string produto = linha.fieldByName("PROD_IT").asString();
    data::ClientDataSet& c = dm.cdsItensNS;
    data::PendingEditCancel pendente(c);
    if (c.locate("DOCTO_SA;PROD_SA;PRECO_SA",
                 {Value::fromString(docto), Value::fromString(produto), Value::fromFloat(precos.P.toDouble())},
                 data::LocateOptions{.caseInsensitive = true})) {
        c.edit();
        data::Field& qtde = c.fieldByName("QTDE_SA");
        qtde.setAsFloat(qtde.asFloat() + v.Q);
    } else {
        ++totais.ContadorItem;
        c.append();
        c.fieldByName("FILIAL_SA").setAsInteger(copia.fieldByName("FILIAL_NS").asInteger());
        c.fieldByName("DOCTO_SA").setAsString(docto);
        c.fieldByName("SERIE_SA").setAsString(copia.fieldByName("SERIE_NS").asString());
        c.fieldByName("DATA_SA").setAsDateTime(copia.fieldByName("EMISSAO_NS").asDateTime());
        c.fieldByName("ITEM_SA").setAsInteger(totais.ContadorItem);
        const std::string produtoCliente = linha.fieldByName("PRODCLI_IT").asString();
        const std::string codigo = produtoCliente.empty() ? produto : produtoCliente;
        c.fieldByName("PROD_SA").setAsString(codigo);
        c.fieldByName("COD_PROD_SA").setAsString(codigo);
        c.fieldByName("COD_PADRON_SA").setAsString(linha.fieldByName("PADRON_IT").asString());
        c.fieldByName("UN_SA").setAsString(linha.fieldByName("UN_PR").asString());
        c.fieldByName("QTDE_SA").setAsFloat(v.Q);
        c.fieldByName("PRECO_SA").setAsFloat(precos.P.toDouble());
        c.fieldByName("PRECO_BRUTO_SA").setAsFloat(precos.UB.toDouble());
        billing::DefinirComissoes(c, linha);
    }
    billing::SomarValorReal(c, v, parcial);
    if (dm.Parametros.PreencherRoyalty) c.fieldByName("ROYALTY_SA").setValue(linha.fieldByName("ROYALTY_IT"));
    c.post();
}

} // namespace

reprocess::TotaisCopia TDM::RecriarItensNota(const reprocess::LeituraReprocessa* leitura) {
    reprocess::TotaisCopia totais;
    const std::string docto = cdsNFVrDif.fieldByName("DOCTO_NS").asString();
    const std::string serie = cdsNFVrDif.fieldByName("SERIE_NS").asString();
    const auto filial = FilialOrigem(cdsNFVrDif);
    if (leitura) {
        for (const auto& link : leitura->PedidosNota(static_cast<int>(filial), docto, serie))
            RecriarItensPedido(link.fieldByName("NUMPED_NP").asString(), totais, leitura);
        return totais;
    }
    DefinirTextoNotaPed();
    sqlNotaPed.close();
    sqlNotaPed.paramByName("DOC").setAsString(docto);
    sqlNotaPed.paramByName("SERIE").setAsString(serie);
    sqlNotaPed.paramByName("FIL").setAsInteger(filial);
    billing::ConsultaAberta pedidos(sqlNotaPed);
    for (sqlNotaPed.open(); !sqlNotaPed.eof(); sqlNotaPed.next())
        RecriarItensPedido(sqlNotaPed.fieldByName("NUMPED_NP").asString(), totais);
    return totais;
}

void TDM::RecriarItensPedido(const std::string& pedido, reprocess::TotaisCopia& totais,
                             const reprocess::LeituraReprocessa* leitura) {
    const data::ClientDataSet& copia = cdsNFVrDif;
    const std::string docto = copia.fieldByName("DOCTO_NS").asString();
    const std::string serie = copia.fieldByName("SERIE_NS").asString();
    const TDateTime emissao = copia.fieldByName("EMISSAO_NS").asDateTime();
    const auto filial = FilialOrigem(copia);

    if (leitura) {
        const DadosPedido& dados = leitura->Pedido(pedido);
        PedVendaBruto->CarregarPedido(pedido, true, dados);
        PedVendaLiquido->CarregarPedido(pedido, false, dados);
        for (const auto& linha : leitura->ItensPedido(pedido, docto, serie, static_cast<int>(filial), emissao))
            RecriarItem(*this, totais, linha, pedido);
    } else {
        billing::CarregarModelos(*this, pedido);
        sqlItensPv.close();
        if (sqlItensPv.lines() != LinhasItensPedido()) sqlItensPv.setLines(LinhasItensPedido());
        sqlItensPv.paramByName("PED").setAsString(pedido);
        sqlItensPv.paramByName("FIL").setAsInteger(filial);
        sqlItensPv.paramByName("NF").setAsString(docto);
        sqlItensPv.paramByName("SERIE").setAsString(serie);
        sqlItensPv.paramByName("DTFAT").setAsDateTime(emissao);
        billing::ConsultaAberta itens(sqlItensPv);
        for (sqlItensPv.open(); !sqlItensPv.eof(); sqlItensPv.next()) RecriarItem(*this, totais, sqlItensPv, pedido);
    }
    totais.TotalDesconto += Amount::fromDouble(PedVendaBruto->ValorDescontoNota(docto));
}

} // namespace fat
