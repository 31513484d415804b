/*
 * Maps a company name to its billing rule flags by exact string comparison; each flag is set only
 * for the companies named in it, so any other name keeps the standard values.
 */
#include "company/RegrasEmpresa.h"

namespace fat {

RegrasEmpresa RegrasEmpresa::De(const std::string& nome) {
    RegrasEmpresa r;
    r.Nome = nome;
    r.BaixaAutomaticaNaCarga = nome == "PALDI";
    r.ValorCopiaSoComFrete = nome == "PALDI";
    r.BaseComissaoNaNotaIntegral = nome == "PALDI" || nome == "VESKOLA";
    r.BaseComissaoDasCopiasSoParcial = nome == "NUSK";
    r.GeraNotaSoCarimboComParcelas = nome == "LOREV" || nome == "QUEBE";
    r.CopiaNotaSoCarimbo = nome == "DORANE_FELTRIC";
    // The one inverted test: every name except MIRCA, including an unknown or empty one, gets the
    // standard true.
    r.PrecoCopiaPelaDiferenca = nome != "MIRCA";
    r.DescontosPedidoSobreValorLiquido = nome == "MIRCA";
    r.SemFaturamentoParcial = nome == "TORMINA";
    r.CaixaNuncaParcial = nome == "BRUVETO";
    return r;
}

} // namespace fat
