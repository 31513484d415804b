#pragma once
#include "generation/PreviaGravacao.h"
#include "platform/core/Amount.h"

#include <vector>

namespace fat::generation {

// The receivables of one month of due dates.
struct ValorMes {
    int Ano = 0;
    int Mes = 0;
    int Duplicatas = 0;
    Amount Valor;
    friend bool operator==(const ValorMes&, const ValorMes&) = default;
};

// The receivables' values summed by the month of their due date, in calendar order; only months
// that have one. A receivable without a due date (day zero) counts under 12/1899.
std::vector<ValorMes> ValoresPorMes(const PreviaGravacao& previa);

} // namespace fat::generation
