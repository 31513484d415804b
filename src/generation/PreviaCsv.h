#pragma once
#include "generation/PreviaGravacao.h"

#include <filesystem>
#include <string>

namespace fat::generation {

// The preview as a spreadsheet reads it: UTF-8 with a byte-order mark (so the accents open
// right), a title row, fields separated by ';', decimal comma, dates dd/mm/yyyy, money with two
// decimals, lines ended by CR LF. One row per receivable with its invoice's columns; an invoice
// without receivables (a stamp, a refusal) gets one row with the receivable's columns empty.
// A field holding ';', '"' or a line break is quoted, its quotes doubled.
std::string PreviaCsv(const PreviaGravacao& previa);

// Writes PreviaCsv to the file, replacing it; raises Error when the file cannot be written.
void GravarPreviaCsv(const PreviaGravacao& previa, const std::filesystem::path& arquivo);

} // namespace fat::generation
