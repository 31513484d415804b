// The small rules the load and the save share.
#include "datamodule/TDM.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"

#include <array>

namespace fat {

// The load writes this date into DTGERACONT_NS as the empty date when automatic settlement
// applies.
TDateTime TDM::DataNula() { return StrToDate("01/01/1901"); }

bool TDM::SituacaoBaixaAutomatica(const std::string& situacao) {
    // An exact text compare, so "14" matches but " 14" or "014" does not, which is why both "1"
    // and "01" are listed.
    static const std::array<const char*, 8> situacoes = {"14", "17", "51", "52", "1", "2", "01", "03"};
    for (const char* s : situacoes)
        if (situacao == s) return true;
    return false;
}

std::string TDM::CompletarDocumento(const std::string& texto) {
    // "42" becomes "000042"; blank text and texts of six or more characters come back unchanged.
    if (Trim(texto).empty() || texto.size() >= 6) return texto;
    return std::string(6 - texto.size(), '0') + texto;
}

// Branch 7 gives 700 and branch 12 gives 120.
int TDM::FilialDerivada(int filial) { return filial < 10 ? filial * 100 : filial * 10; }

} // namespace fat
