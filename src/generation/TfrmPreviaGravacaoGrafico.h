#pragma once
#include "generation/VencimentosPorMes.h"

#include <QtCharts/QChart>

#include <memory>
#include <vector>

namespace fat {

// The bar chart of the preview (window and printout): the receivables' value by month of due
// date, one bar per month in calendar order, the months as the categories.
std::unique_ptr<QChart> NovoGraficoVencimentos(const std::vector<generation::ValorMes>& meses);

} // namespace fat
