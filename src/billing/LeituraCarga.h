#pragma once
// The load's read set: everything the per-invoice steps of a load of pending invoices read from
// the database, read for all of the load's invoices at once before the first of them, in a fixed
// number of set-based statements, and kept indexed in memory for the length of the load. The
// steps find here the rows their own statements would have returned, in the same order.
#include "billing/TabelaAgrupada.h"
#include "platform/core/DateTime.h"
#include "salesorder/DadosPedido.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fat {

class TDM;

namespace billing {

// Which invoices a load covers: the bounds and document number the user gave (0 and empty
// meaning not given), as the pending query filters them.
struct FiltroPendentes {
    std::string documento;
    TDateTime emissaoInicial = 0;
    TDateTime emissaoFinal = 0;
};

class LeituraCarga {
public:
    using Linhas = TabelaAgrupada::Grupo;

    // A copy of the invoice under the derived branch exists (NOTASAI).
    bool CopiaExiste(int filialGerada, const std::string& numero, const std::string& serie) const;
    // A receivable of the number under the derived branch, not on a collection list, issued on
    // or after `emissao` (DUPLICATAS).
    bool DuplicataEmAberto(int filialGerada, const std::string& numero, TDateTime emissao) const;
    // The invoice's sales orders as the order-links statement returns them.
    Linhas PedidosNota(int filial, const std::string& numero, const std::string& serie) const;
    // The order model's rows of an order (none: an order that does not exist).
    const DadosPedido& Pedido(const std::string& pedido) const;
    // The order's items billed on the invoice (order items or size-grid rows, as the load's
    // parameters chose when it was read).
    Linhas ItensNota(const std::string& pedido, const std::string& nota, const std::string& serie, int filial) const;
    // The order's own instalments, every kind, by days.
    Linhas ParcelasPedido(const std::string& pedido) const;
    // The instalments of a payment term charged without collection (SEMCOB_PA 'S'), by days.
    Linhas ParcelasPrazo(std::int64_t prazo) const;
    // DESC_TA of a code of table "98", when it has one.
    std::optional<std::string> DescricaoPrazoPedido(const std::string& codigo) const;
    // COD_TA of the first row of table "18" whose description is like `padrao`; empty when none.
    std::string CodigoPrazoNota(const std::string& padrao) const;

    // Gives back what only this invoice needed (its order links, the items billed on it, and
    // its orders once no other invoice of the load has them), so that the read set shrinks as the
    // load's own datasets grow.
    void LiberarNota(int filial, const std::string& numero, const std::string& serie);

private:
    friend std::unique_ptr<LeituraCarga> LerCarga(TDM& dm, const FiltroPendentes& filtro);

    std::unordered_set<std::string> copias_;
    std::unordered_map<std::string, TDateTime> duplicatas_; // latest issue date per branch and number
    TabelaAgrupada pedidosNota_;
    std::unordered_map<std::string, DadosPedido> pedidos_;
    std::unordered_map<std::string, int> notasDoPedido_; // per order: links not yet given back
    TabelaAgrupada itensNota_;
    TabelaAgrupada parcelasPedido_;
    TabelaAgrupada parcelasPrazo_;
    std::unordered_map<std::string, std::string> tabela98_;
    std::vector<std::pair<std::string, std::string>> tabela18_; // code and description, in the table's order
};

// Reads the read set of a load with the connection's current transaction (the caller holds one
// read-only snapshot around this and the pending query, so that all of it is one state of the
// database). Which item rows are read follows the load's parameters (GERAR_ITENS_FORMA_AGRUP_NF).
std::unique_ptr<LeituraCarga> LerCarga(TDM& dm, const FiltroPendentes& filtro);

// Firebird's LIKE without an escape character: "%" any run of characters, "_" any one.
bool Like(const std::string& texto, const std::string& padrao);

} // namespace billing
} // namespace fat
