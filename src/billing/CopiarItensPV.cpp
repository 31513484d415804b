// Item copies from order items: one copy per product and price of the order's items billed on
// the invoice, merged with the copies this load already made for the same invoice.
#include "datamodule/TDM.h"
#include "billing/GeraParcial.h"

#include "billing/CopiarLinhasPedido.h"
#include "platform/data/DataSetGuards.h"
#include "salesorder/TPedVenda.h"

namespace fat {
namespace {

const std::vector<std::string>& TextoItensPV() {
    static const std::vector<std::string> linhas = {
        "select PEDIDO_IT, ITEM_IT, PROD_IT, PRODCLI_IT, PADRON_IT, PRECO_IT, PRECO_BRUTO_IT, NF_IT, VRDESCTO_IT, "
        "PDESCTO_IT, TP_COMIS_IT, VR_COMIS_IT, PERC_COMIS_IT, PERC_COMIS_FAT_IT, p.vrdescto_pv, PR.UN_PR",
        "from ITENSPV i",
        "left join pedvenda p on p.num_pv = i.pedido_it",
        "left join PRODUTO PR on PR.COD_PR = I.PROD_IT",
        "where PEDIDO_IT = :PED and SERIE_IT = :SER and FILIAL_IT = :FIL and NF_IT = :NF",
    };
    return linhas;
}

} // namespace

Amount TDM::CopiarItensPV(const std::string& pedido, const std::string& nota, const std::string& serie, int filial,
                          TDateTime emissao, const billing::LeituraCarga* leitura) {
    billing::CarregarModelos(*this, pedido, leitura);

    int k = 0;
    // One item row: a query's current row or a row of the read set.
    const auto copiar = [&](const auto& linha) {
        const auto coluna = [&linha](const char* nome) -> const Value& { return linha.fieldByName(nome); };
        const std::string item = coluna("ITEM_IT").asString();
        const TItemPedido b = PedVendaBruto->ObterItem(item);
        const TItemPedido l = PedVendaLiquido->ObterItem(item);
        billing::ExigirQuantidade(b.TotalPares, pedido, item);
        const billing::ValoresLinha v{b.TotalPares, Amount::fromDouble(b.ValorBruto),
                                      Amount::fromDouble(b.ValorLiquido), Amount::fromDouble(l.ValorLiquido)};
        const billing::PrecosCopia precos = billing::CalcularPrecos(*this, v);

        // R4: merged by the order's product code; a copy that carries the customer's code is
        // thus never found.
        const std::string produto = coluna("PROD_IT").asString();
        data::PendingEditCancel pendente(cdsItens);
        if (billing::LocalizarCopia(*this, "FILIAL_NF;DOCTO_SA;SERIE_SA;PROD_SA;PRECO_SA",
                                    {Value::fromInteger(filial), Value::fromString(nota), Value::fromString(serie),
                                     Value::fromString(produto)},
                                    precos.P)) {
            cdsItens.edit();
            data::Field& qtde = cdsItens.fieldByName("QTDE_SA");
            qtde.setAsFloat(qtde.asFloat() + v.Q); // R7
        } else {
            // R5, R6.
            billing::NovaCopia(*this, ++k, nota, serie, filial, emissao, coluna("UN_PR").asString(), precos);
            const std::string produtoCliente = coluna("PRODCLI_IT").asString();
            const std::string codigo = produtoCliente.empty() ? produto : produtoCliente;
            cdsItens.fieldByName("PROD_SA").setAsString(codigo);
            cdsItens.fieldByName("COD_PROD_SA").setAsString(codigo);
            cdsItens.fieldByName("COD_PADRON_SA").setAsString(coluna("PADRON_IT").asString());
            cdsItens.fieldByName("QTDE_SA").setAsFloat(v.Q);
            billing::DefinirComissoes(cdsItens, linha);
        }
        billing::SomarValorReal(cdsItens, v, billing::GeraParcial(*this, v.NL, v.NB)); // R8, R9
        cdsItens.post();
        return v.VB;
    };
    // R11, R12 after the rows.
    return billing::CopiarLinhasPedido(*this, leitura, TextoItensPV(), pedido, nota, serie, filial, copiar);
}

} // namespace fat
