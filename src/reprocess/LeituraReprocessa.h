#pragma once
// The reprocessing's read set: everything the per-copy steps read from the database (each ticked
// copy's item copies, its source invoice's order links, those orders' model rows and the order
// items billed on the invoice), read for all ticked copies at once before the first of them, in
// set-based statements (a few for every hundred ticked numbers of a branch, or orders), kept in
// memory for the length of the walk. The steps find here the rows their own statements would
// have returned, in the same order.
#include "billing/PedidosEmConjunto.h"
#include "billing/TabelaAgrupada.h"
#include "platform/core/DateTime.h"
#include "platform/data/Provider.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace fat {

class TDM;
namespace data {
class ClientDataSet;
}

namespace reprocess {

// A ticked row of the list: the copy's branch (100 or more), number and series.
struct CopiaMarcada {
    int filial = 0;
    std::string docto;
    std::string serie;
};

// The ticked rows of the list (its SELEC flag), in list order; leaves the list on its first row.
std::vector<CopiaMarcada> CopiasMarcadas(data::ClientDataSet& lista);

class LeituraReprocessa {
public:
    using Linha = billing::TabelaAgrupada::Linha;

    // The copy's item copies as "select * from ITENSNS" of the copy returns them: the columns as
    // fields and the rows.
    data::ProviderData ItensCopia(const CopiaMarcada& copia) const;
    // The source invoice's order links (NUMPED_NP) as sqlNotaPed returns them.
    billing::TabelaAgrupada::Grupo PedidosNota(int filialOrigem, const std::string& docto,
                                               const std::string& serie) const;
    // The order model's rows of an order (none: an order that does not exist).
    const DadosPedido& Pedido(const std::string& pedido) const;
    // The order's items billed on the invoice on that day, as sqlItensPv returns them.
    std::vector<Linha> ItensPedido(const std::string& pedido, const std::string& nota, const std::string& serie,
                                   int filialOrigem, TDateTime faturamento) const;

    // Gives back the copy's item copies once its buffer holds them.
    void LiberarCopia(const CopiaMarcada& copia);

private:
    friend std::unique_ptr<LeituraReprocessa> LerReprocessa(TDM& dm, const std::vector<CopiaMarcada>& copias);

    std::vector<data::FieldDef> camposItensCopia_;
    std::unordered_map<std::string, std::vector<std::vector<Value>>> itensCopia_; // by copy, rows in order
    billing::TabelaAgrupada pedidosNota_;
    billing::PedidosLidos pedidos_;
    billing::TabelaAgrupada itensPedido_;
};

// Reads the read set of the ticked copies in one read-only snapshot of its own (or in the
// caller's transaction, when it holds one).
std::unique_ptr<LeituraReprocessa> LerReprocessa(TDM& dm, const std::vector<CopiaMarcada>& copias);

} // namespace reprocess
} // namespace fat
