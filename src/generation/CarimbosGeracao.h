#pragma once
// The processed stamps of a save (DTGERACONT_NS): registered while the invoices are walked and
// written after the walk, in the save's transaction, many to a call. Only an invoice still
// pending is stamped: one that another workstation stamped or wrote off after the load stops the
// save whole, with its text.
#include "platform/core/DateTime.h"
#include "platform/core/Value.h"

#include <string>
#include <vector>

namespace fat::sql { class Connection; }

namespace fat::generation {

class CarimbosGeracao {
public:
    void Registrar(int filial, const std::string& numero, const std::string& serie, TDateTime data);
    std::size_t Quantidade() const { return carimbos_.size(); }
    void Gravar(sql::Connection& conexao) const;

private:
    struct Carimbo {
        Value data, filial, numero, serie;
    };
    std::vector<Carimbo> carimbos_;

    void GravarUmPorUm(sql::Connection& conexao, std::size_t inicio, std::size_t fim) const;
};

} // namespace fat::generation
