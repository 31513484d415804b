#pragma once
#include "generation/PreviaGravacao.h"

#include <QString>

namespace fat {

// What the printout's header names on every page.
struct CabecalhoPrevia {
    QString Empresa;
    QString Periodo;
    QString Banco; // the database's location
};

// Prints the preview to a PDF file of A4 pages (landscape): every page has the header and its
// number; the list of invoices and receivables runs over as many pages as it needs, followed by
// the totals and the chart by due month (on a page of their own when the last one has no room).
// Raises Error when the file cannot be written.
void ImprimirPreviaPdf(const generation::PreviaGravacao& previa, const CabecalhoPrevia& cabecalho,
                       const QString& arquivo);

} // namespace fat
