/*
 * Counts the preview's invoices in total and per decision, and sums copies and receivables by
 * count and value, in a single pass.
 */
#include "generation/TotaisPrevia.h"

namespace fat::generation {

TotaisPrevia Totalizar(const PreviaGravacao& previa) {
    TotaisPrevia t;
    for (const NotaPrevista& nota : previa.Notas) {
        ++t.Notas;
        // at() throws std::out_of_range for a decision value past the array.
        ++t.NotasPorDecisao.at(static_cast<std::size_t>(nota.Decisao));
        if (nota.TemCopia) {
            ++t.Copias;
            t.ValorCopias += nota.ValorCopia;
        }
        for (const DuplicataPrevista& duplicata : nota.Duplicatas) {
            ++t.Duplicatas;
            t.ValorDuplicatas += duplicata.Valor;
        }
    }
    return t;
}

} // namespace fat::generation
