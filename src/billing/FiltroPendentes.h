#pragma once
// The condition that makes an invoice pending, for the set-based statements of the load's read
// set: the same rows as the pending query, with the same bound dates.
#include "billing/LeituraCarga.h"

#include <string>

namespace fat {
namespace sql {
class Query;
}

namespace billing {

// "<a>.FILIAL_NS <= 90 and ..." over the NOTASAI rows of alias `a`, with :EMISSAOINI and
// :EMISSAOFIM where the bounds are given.
std::string CondicaoPendentes(const FiltroPendentes& filtro, const std::string& a);
// Binds the bounds that CondicaoPendentes named.
void VincularPendentes(sql::Query& consulta, const FiltroPendentes& filtro);

} // namespace billing
} // namespace fat
