/*
 * Builds the pending-invoice condition as text and binds its dates; call both with the same
 * filter, since only parameters the condition named get bound.
 */
#include "billing/FiltroPendentes.h"

#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/sql/Query.h"

namespace fat::billing {

// A bound of 0 or a blank document adds no clause; the document is quoted into the text, not
// bound.
std::string CondicaoPendentes(const FiltroPendentes& filtro, const std::string& a) {
    std::string c = a + ".FILIAL_NS <= 90 and " + a + ".DTGERACONT_NS is null and " + a +
                    ".TPNOTA_NS not in ('C', 'E', 'N')";
    if (filtro.emissaoInicial > 0) c += " and " + a + ".EMISSAO_NS >= :EMISSAOINI";
    if (filtro.emissaoFinal > 0) c += " and " + a + ".EMISSAO_NS <= :EMISSAOFIM";
    if (!Trim(filtro.documento).empty()) c += " and " + a + ".DOCTO_NS = " + QuotedStr(filtro.documento);
    return c;
}

void VincularPendentes(sql::Query& consulta, const FiltroPendentes& filtro) {
    if (filtro.emissaoInicial > 0) consulta.paramByName("EMISSAOINI").setAsDateTime(DateOf(filtro.emissaoInicial));
    // The start is cut to its day and the end widened to its day's end, so both days count whole.
    if (filtro.emissaoFinal > 0) consulta.paramByName("EMISSAOFIM").setAsDateTime(EndOfDay(filtro.emissaoFinal));
}

} // namespace fat::billing
