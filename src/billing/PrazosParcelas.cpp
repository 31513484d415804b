// The instalment plan of an order: its own instalments (PEDVENDA_PARCELAS) or, when it has
// none, those of its payment term (PRAZOPAGTO_PARC). Gives PRAZOPED in the plan form
// ("03 028/056/084"), SITDUP, and one cdsPrazos row per instalment under the invoice.
#include "datamodule/TDM.h"

#include "billing/LeituraCarga.h"
#include "platform/core/Format.h"

namespace fat {
namespace {

// Reads a plan anew into cdsPrazoPagto: the fields are those of the new text. The order number
// or term id is bound, not written into the text, so that each of the three texts is prepared
// once for a whole load instead of once per order.
void RecarregarPrazoPagto(TDM& dm, const std::vector<std::string>& linhas, const char* parametro, const Value& valor) {
    dm.cdsPrazoPagto.close();
    dm.sqlPrazoPagto.close();
    if (dm.sqlPrazoPagto.lines() != linhas) dm.sqlPrazoPagto.setLines(linhas);
    dm.sqlPrazoPagto.paramByName(parametro).setValue(valor);
    dm.cdsPrazoPagto.setProvider(&dm.dspPrazoPagto);
    dm.cdsPrazoPagto.open();
}

// Whether the current plan row is a cash instalment (only a payment term's rows can be: the
// order's rows are read with TPPARC_PP 'S').
bool ParcelaAVista(const data::ClientDataSet& plano) {
    const data::Field* tipo = plano.findField("TPPARC_PP");
    if (tipo && tipo->asString() == "A") return true;
    const data::Field* aVista = plano.findField("AVISTA_PA");
    return aVista && aVista->asString() == "S";
}

// Reads the plan with its statements: the order's own rows when it has any, else its term's.
template <class Parcela>
void LerPlano(TDM& dm, std::int64_t prazoPagto, const std::string& pedido, const Parcela& parcela) {
    const Value numeroPedido = Value::fromString(pedido);
    RecarregarPrazoPagto(dm,
                         {"select DIAS_PP as DIAS, SITDUP_PP as SITDUP, PERC_PP as PERC, TPPARC_PP",
                          "from PEDVENDA_PARCELAS", "where PEDVENDA_PP=:PEDIDO", "order by DIAS_PP"},
                         "PEDIDO", numeroPedido);
    if (dm.cdsPrazoPagto.isEmpty())
        RecarregarPrazoPagto(dm,
                             {"select DIAS_PA as DIAS, SIT_PA as SITDUP, PERC_PA as PERC, AVISTA_PA",
                              " from PRAZOPAGTO_PARC",
                              " where ID_PRAZOPAGTO_PA = :PRAZO and SEMCOB_PA='S' order by DIAS_PA"},
                             "PRAZO", Value::fromInteger(prazoPagto));
    else
        RecarregarPrazoPagto(dm,
                             {"select DIAS_PP as DIAS, SITDUP_PP as SITDUP, PERC_PP as PERC, TPPARC_PP",
                              "from PEDVENDA_PARCELAS", "where PEDVENDA_PP=:PEDIDO and TPPARC_PP = 'S' ",
                              "order by DIAS_PP"},
                             "PEDIDO", numeroPedido);

    for (dm.cdsPrazoPagto.first(); !dm.cdsPrazoPagto.eof(); dm.cdsPrazoPagto.next())
        parcela(dm.cdsPrazoPagto.fieldByName("DIAS").asInteger(), dm.cdsPrazoPagto.fieldByName("SITDUP").asString(),
                ParcelaAVista(dm.cdsPrazoPagto));
}

} // namespace

void TDM::CarregarParcelas(std::int64_t prazoPagto, const std::string& pedido, int filial, const std::string& nota,
                           const std::string& serie, const billing::LeituraCarga* leitura) {
    std::string prazo;
    std::string situacao;
    int parcelas = 0;
    // One plan row, in days order.
    const auto parcela = [&](std::int64_t dias, const std::string& sitParcela, bool aVista) {
        ++parcelas;
        if (!prazo.empty()) prazo += "/";
        if (situacao.empty()) situacao = sitParcela;
        if (aVista)
            prazo += "A VISTA (CX)";
        else
            prazo += FormatFloat("000", static_cast<double>(dias));
        AdicionarPrazo(dias, sitParcela, filial, nota, serie);
    };

    if (leitura) {
        // The order's own rows when it has any (only those of kind 'S' count), else the term's.
        const auto doPedido = leitura->ParcelasPedido(pedido);
        if (doPedido.empty()) {
            for (const auto& l : leitura->ParcelasPrazo(prazoPagto))
                parcela(l.fieldByName("DIAS").asInteger(), l.fieldByName("SITDUP").asString(),
                        l.fieldByName("AVISTA_PA").asString() == "S");
        } else {
            for (const auto& l : doPedido) {
                std::string tipo = l.fieldByName("TPPARC_PP").asString();
                tipo.erase(tipo.find_last_not_of(' ') + 1);
                if (l.fieldByName("TPPARC_PP").isNull() || tipo != "S") continue;
                parcela(l.fieldByName("DIAS").asInteger(), l.fieldByName("SITDUP").asString(), false);
            }
        }
    } else {
        LerPlano(*this, prazoPagto, pedido, parcela);
    }
    if (!prazo.empty()) prazo = FormatFloat("00", parcelas) + " " + prazo;

    // The plan replaces whatever an earlier order gave, also when it is empty.
    cdsGera.fieldByName("SITDUP").setAsString(situacao);
    cdsGera.fieldByName("PRAZOPED").setAsString(prazo);
}

void TDM::AdicionarPrazo(std::int64_t dias, const std::string& situacao, int filial, const std::string& nota,
                         const std::string& serie) {
    cdsPrazos.append();
    cdsPrazos.fieldByName("DIAS").setAsInteger(dias);
    cdsPrazos.fieldByName("SIT").setAsString(situacao);
    cdsPrazos.fieldByName("NUMNF").setAsString(nota);
    cdsPrazos.fieldByName("FILIALNF").setAsInteger(filial);
    cdsPrazos.fieldByName("SERIENF").setAsString(serie);
    cdsPrazos.post();
}

} // namespace fat
