#pragma once
// What sets one company's billing apart from the standard rules. Built once from CONFIG's
// NOME_EMPRESA; the rule sites ask its flags, and this is the only place that knows the
// companies by name. A name that is none of them gets the standard rules.
#include <string>

namespace fat {

struct RegrasEmpresa {
    // The name is compared exactly, as the ERP stores it.
    static RegrasEmpresa De(const std::string& nomeEmpresa);

    // NOME_EMPRESA as read; shown, never compared outside this type.
    std::string Nome;

    // The load writes off at once the invoices whose receivable situation is one of the
    // automatic write-off situations (the save then only stamps them).
    bool BaixaAutomaticaNaCarga = false;
    // The copy's value takes the invoice's freight only: under partial billing no expenses,
    // insurance or IPI, and a whole billing adds the freight to the order value.
    bool ValorCopiaSoComFrete = false;
    // A copy whose order value equals the invoice's keeps its commission base (standard: 0).
    bool BaseComissaoNaNotaIntegral = false;
    // After copying the existing receivables, the copy's commission base becomes its value only
    // under partial billing (standard: always).
    bool BaseComissaoDasCopiasSoParcial = false;
    // An invoice that would only be stamped is generated when its term has instalments.
    bool GeraNotaSoCarimboComParcelas = false;
    // With GERARCOPIADUP "S", an invoice that is only stamped gets a copy of itself, its items,
    // its existing receivables and its order links.
    bool CopiaNotaSoCarimbo = false;
    // Item copies under partial billing are priced with the unbilled difference (standard);
    // without it they keep the gross unit price.
    bool PrecoCopiaPelaDiferenca = true;
    // The order model takes the order's value discount off before the percentage discounts.
    bool DescontosPedidoSobreValorLiquido = false;
    // Never a partial billing.
    bool SemFaturamentoParcial = false;
    // Cash terms of the cash register ("CX") are never billed in part.
    bool CaixaNuncaParcial = false;
};

} // namespace fat
