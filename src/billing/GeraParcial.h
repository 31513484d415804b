#pragma once
#include "platform/core/Amount.h"

#include <string>

namespace fat {
class TDM;
}

namespace fat::billing {

// Whether an invoice or an item was billed only in part (the term text is PRAZO_NS of the
// current cdsGera row), so that its copies and receivables carry the part it did not bill.
bool GeraParcial(const TDM& dm, Amount a, Amount b);
// The stricter rule of the reprocessing, for the term text given.
bool GeraParcialReprocessa(const TDM& dm, Amount a, Amount b, const std::string& prazo);

} // namespace fat::billing
