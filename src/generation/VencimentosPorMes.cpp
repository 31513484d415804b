/*
 * Sums receivables by the year and month of their due date. The map is keyed on (year, month), so
 * iterating it gives calendar order.
 */
#include "generation/VencimentosPorMes.h"

#include <map>
#include <utility>

namespace fat::generation {

std::vector<ValorMes> ValoresPorMes(const PreviaGravacao& previa) {
    std::map<std::pair<int, int>, ValorMes> meses;
    for (const NotaPrevista& nota : previa.Notas)
        for (const DuplicataPrevista& duplicata : nota.Duplicatas) {
            const DateParts data = DecodeDateTime(duplicata.Vencimento);
            // operator[] creates a zeroed entry the first time a month appears; later receivables
            // of that month add to it.
            ValorMes& mes = meses[{data.year, data.month}];
            mes.Ano = data.year;
            mes.Mes = data.month;
            ++mes.Duplicatas;
            mes.Valor += duplicata.Valor;
        }
    std::vector<ValorMes> r;
    r.reserve(meses.size());
    for (const auto& [chave, mes] : meses) r.push_back(mes);
    return r;
}

} // namespace fat::generation
