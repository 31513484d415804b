#pragma once
// The small rules on invoices that the load, the save and the windows share.
#include "platform/core/DateTime.h"

#include <string>

namespace fat::billing {

// The null date 01/01/1901: in DTGERACONT_NS, an invoice written off by hand or by the load.
TDateTime DataNula();
// The receivable situations that the company writing off at load time writes off.
bool SituacaoBaixaAutomatica(const std::string& situacao);
// A document number typed shorter than 6 characters with zeros put before it up to 6
// (12 gives 000012); a blank one, or one of 6 or more, as typed.
std::string CompletarDocumento(const std::string& texto);
// The derived branch of an invoice's own branch: x100 below 10, else x10.
int FilialDerivada(int filial);
// How an invoice's size-grid rows group into item copies (FORMA_AGRUP_ITENS_NS): 2 by product,
// variant and size; 1 by product and variant; 0 by product only.
int FormaAgrupamento(const std::string& forma);

} // namespace fat::billing
