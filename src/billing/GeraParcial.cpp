// The partial-billing rules: whether an invoice (or an item) was billed only in part, so that
// its copies and receivables carry the part it did not bill. A and B are compared exactly as
// four-decimal amounts (for an invoice: its value and the value of its orders).
#include "billing/GeraParcial.h"

#include "datamodule/TDM.h"

namespace fat::billing {
namespace {

bool Contem(const std::string& texto, const char* parte) { return texto.find(parte) != std::string::npos; }

// The rules both variants share: no partial billing for total billing (TPFATUR "T"), when B is
// not above A, nor for a company without partial billing.
bool ExcluidoSempre(const TDM& dm, Amount a, Amount b) {
    if (dm.TPFATUR == "T") return true;
    if (!(b > a)) return true;
    return dm.Empresa.SemFaturamentoParcial;
}

bool AVistaParcial(const TDM& dm, const std::string& prazo) {
    return !(dm.Empresa.CaixaNuncaParcial && Contem(prazo, "CX"));
}

bool ContraApresentacao(const std::string& prazo) { return Contem(prazo, "C/ APRES") || Contem(prazo, "C/APRES"); }

} // namespace

bool GeraParcial(const TDM& dm, Amount a, Amount b) {
    if (ExcluidoSempre(dm, a, b)) return false;
    const std::string prazo = dm.cdsGera.fieldByName("PRAZO_NS").asString();
    if (Contem(prazo, "A VISTA"))
        return dm.Parametros.DUP_AVISTA_GERAR_PARCIAL_NOVO == "S" && AVistaParcial(dm, prazo);
    if (ContraApresentacao(prazo)) return dm.Parametros.DUP_CAPRES_GERARPARCIAL == "S";
    return true;
}

bool GeraParcialReprocessa(const TDM& dm, Amount a, Amount b, const std::string& prazo) {
    if (ExcluidoSempre(dm, a, b)) return false;
    if (Contem(prazo, "A VISTA") && dm.Parametros.DUP_AVISTA_GERAR_PARCIAL_NOVO == "S") return AVistaParcial(dm, prazo);
    if (ContraApresentacao(prazo)) return dm.Parametros.DUP_CAPRES_GERARPARCIAL == "S";
    return false;
}

} // namespace fat::billing
