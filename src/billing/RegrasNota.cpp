// The small rules on invoices that the load and the save share.
#include "billing/RegrasNota.h"
#include "datamodule/TDM.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"

#include <array>

namespace fat {

namespace billing {

TDateTime DataNula() { return StrToDate("01/01/1901"); }

bool SituacaoBaixaAutomatica(const std::string& situacao) {
    // Matching is by exact string with no trimming, so "1" and "01" each need their own entry.
    static const std::array<const char*, 8> situacoes = {"14", "17", "51", "52", "1", "2", "01", "03"};
    for (const char* s : situacoes)
        if (situacao == s) return true;
    return false;
}

std::string CompletarDocumento(const std::string& texto) {
    // Trim only decides whether the text is blank. The length and the result use the untrimmed
    // text, so " 12" gives "000 12".
    if (Trim(texto).empty() || texto.size() >= 6) return texto;
    return std::string(6 - texto.size(), '0') + texto;
}

// For example, 7 gives 700 and 12 gives 120.
int FilialDerivada(int filial) { return filial < 10 ? filial * 100 : filial * 10; }

int FormaAgrupamento(const std::string& forma) {
    // "TAM" is checked first, so a text holding both gives 2.
    if (forma.find("TAM") != std::string::npos) return 2;
    if (forma.find("PAD") != std::string::npos) return 1;
    return 0;
}

} // namespace billing

} // namespace fat
