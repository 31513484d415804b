#pragma once
// The copy rules that the ways of copying an order's items share: from order items
// (CopiarItensPV), from size-grid rows (CopiarItensPVGrade) and, for the unit prices and the real
// value, the reprocessing's rebuilding of an invoice copy's items.
#include "datamodule/TDM.h"

#include <string>
#include <vector>

namespace fat::billing {

class LeituraCarga;

// One source row as the rules see it: its quantity Q and, as amounts, its gross value VB, its
// net value at gross prices NB and its net value at the invoice's prices NL.
struct ValoresLinha {
    double Q = 0;
    Amount VB;
    Amount NB;
    Amount NL;
};

// The unit prices of a copy: gross UB, unbilled difference UD and the copy's own price P.
struct PrecosCopia {
    Amount UB;
    Amount UD;
    Amount P;
};

// A row without quantity would divide by zero: raises the error that stops the load, naming
// the order and the item.
void ExigirQuantidade(double quantidade, const std::string& pedido, const std::string& item);

// Loads the order into both order models: gross prices, then the invoice's prices; from the
// load's read set when there is one.
void CarregarModelos(TDM& dm, const std::string& pedido, const LeituraCarga* leitura = nullptr);

// Gives the query its text only when it has another one (so its prepared statement is kept)
// and binds the order, invoice number, series and branch.
void PrepararConsulta(sql::Query& consulta, const std::vector<std::string>& linhas, const std::string& pedido,
                      const std::string& nota, const std::string& serie, int filial);

// R1, R2: the row's unit prices; P is left at UB.
PrecosCopia PrecosUnitarios(const ValoresLinha& v);

// R3: the copy's price, the unbilled difference UD when the row is billed in part (as the caller's
// partial rule decides on UD and UB) and the company prices by it, else the gross UB.
Amount PrecoCopia(const RegrasEmpresa& empresa, const PrecosCopia& precos, bool parcial);

// R1 to R3 with the billing's partial rule.
PrecosCopia CalcularPrecos(TDM& dm, const ValoresLinha& v);

// R4: positions cdsItens on the copy that holds these key values, if any. The key fields start
// with the invoice's branch, number and series; texts are compared without regard to case and
// the price at four decimals (a copy's price is always stored as a four-decimal amount).
bool LocalizarCopia(TDM& dm, const std::string& campos, std::vector<Value> valores, Amount preco);

// R5, the columns every new copy gets; cdsItens is left in insert state.
void NovaCopia(TDM& dm, int item, const std::string& nota, const std::string& serie, int filial,
               TDateTime emissao, const std::string& unidade, const PrecosCopia& precos);

// R6, the commission rates of a new copy, from the source row (a query's current row or a row
// of the load's read set).
template <class Linha>
void DefinirComissoes(data::ClientDataSet& copias, const Linha& linha) {
    const double perc = linha.fieldByName("PERC_COMIS_IT").asFloat();
    if (linha.fieldByName("TP_COMIS_IT").asString() == "F") {
        copias.fieldByName("PERC_COMIS_SA").setAsFloat(0);
        copias.fieldByName("PERC_COMIS_FAT_SA").setAsFloat(perc);
    } else {
        copias.fieldByName("PERC_COMIS_SA").setAsFloat(perc);
        copias.fieldByName("PERC_COMIS_FAT_SA").setAsFloat(linha.fieldByName("PERC_COMIS_FAT_IT").asFloat());
    }
    copias.fieldByName("TP_COMIS_SA").setAsString("R");
}

// R8 and R9 on the copy being edited: its real value takes the row's net value, or under partial
// billing (as the caller's partial rule decides) the part the invoice did not bill.
void SomarValorReal(data::ClientDataSet& copias, const ValoresLinha& v, bool parcial);

// R11 and R12 after the rows of one order; the result is the new VALORPED.
Amount FecharPedido(TDM& dm, Amount somaBruta, const std::string& nota);

// Closes the query when the walk over its rows ends, also on failure.
class ConsultaAberta {
public:
    explicit ConsultaAberta(sql::Query& consulta) : consulta_(consulta) {}
    ~ConsultaAberta();
    ConsultaAberta(const ConsultaAberta&) = delete;
    ConsultaAberta& operator=(const ConsultaAberta&) = delete;

private:
    sql::Query& consulta_;
};

} // namespace fat::billing
