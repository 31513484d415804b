#pragma once
#include "generation/TotaisPrevia.h"
#include "generation/VencimentosPorMes.h"
#include "platform/core/Amount.h"
#include "platform/core/DateTime.h"

#include <string>
#include <utility>
#include <vector>

namespace fat::generation {

// The preview's values as the window and the printout show them (WIN1252 texts).
std::string TextoDinheiro(Amount valor);   // "1.234,56", two decimals
std::string TextoData(TDateTime data);     // "05/04/2026"; empty for day zero
std::string TextoMes(const ValorMes& mes); // "04/2026"

// The texts of the list's columns, as the window and the printout show them: an invoice's
// (number, series, branch, issue date, decision, copy branch, copy value; the copy's empty when
// none is written) and a receivable's (mark, due date, value, commission base, commission,
// situation).
std::vector<std::string> CelulasNota(const NotaPrevista& nota);
std::vector<std::string> CelulasDuplicata(const DuplicataPrevista& duplicata);

// The filter of a load as a header names it: the issue dates (either may be open: day zero),
// preceded by the document number when one was given.
std::string TextoPeriodo(const std::string& documento, TDateTime inicial, TDateTime final);

// The totals as caption and value, in the order shown: the invoices of each decision, then the
// invoices, the receivables and their value, the copies and their value.
std::vector<std::pair<std::string, std::string>> LinhasTotais(const TotaisPrevia& totais);

} // namespace fat::generation
