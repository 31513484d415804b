#pragma once
// Previews made by hand, as the save's walk would fill them, for the tests of what shows and
// exports a preview (they need no database).
#include "generation/PreviaGravacao.h"
#include "platform/core/Win1252.h"

#include <string>
#include <utility>

namespace fat::test {

inline generation::DuplicataPrevista Duplicata(std::string ordem, TDateTime vencimento, double valor, double base,
                                               double comissao, std::string situacao = "A") {
    return {std::move(ordem), vencimento, Amount::fromDouble(valor), Amount::fromDouble(base),
            Amount::fromDouble(comissao), std::move(situacao)};
}

// Five invoices, one of each common decision: a generation with a copy and three receivables over
// two months (the remainder on the first), a refusal whose text holds accents, ';', quotes and a
// line break, a stamp with a copy and its receivable copied, a written-off invoice and one
// already generated.
inline generation::PreviaGravacao PreviaExemplo() {
    using generation::DecisaoNota;
    generation::PreviaGravacao p;
    generation::NotaPrevista gerada;
    gerada.Filial = 1;
    gerada.Docto = "000101";
    gerada.Serie = "1";
    gerada.Emissao = EncodeDate(2026, 3, 10);
    gerada.Decisao = DecisaoNota::Gerada;
    gerada.TemCopia = true;
    gerada.FilialCopia = 100;
    gerada.ValorCopia = Amount::fromDouble(1000.01);
    gerada.Duplicatas = {Duplicata("A", EncodeDate(2026, 4, 9), 333.35, 333.35, 16.6675),
                         Duplicata("B", EncodeDate(2026, 4, 24), 333.33, 333.33, 16.6665),
                         Duplicata("C", EncodeDate(2026, 5, 9), 333.33, 333.33, 16.6665, Win1252("Ã"))};
    p.Notas.push_back(gerada);

    generation::NotaPrevista recusada;
    recusada.Filial = 1;
    recusada.Docto = "000102";
    recusada.Emissao = EncodeDate(2026, 3, 11);
    recusada.Decisao = DecisaoNota::Recusada;
    recusada.Motivo = Win1252("Condição de pagamento \"30/60\" sem parcelas; nota 000102\nverifique o cadastro.");
    p.Notas.push_back(recusada);

    generation::NotaPrevista carimbo;
    carimbo.Filial = 2;
    carimbo.Docto = "000103";
    carimbo.Serie = "U";
    carimbo.Emissao = EncodeDate(2026, 3, 12);
    carimbo.Decisao = DecisaoNota::SoCarimbo;
    carimbo.TemCopia = true;
    carimbo.FilialCopia = 200;
    carimbo.ValorCopia = Amount::fromDouble(-0.99);
    carimbo.Duplicatas = {Duplicata("A", EncodeDate(2027, 1, 5), 1234567.8951, 0, 0, "P")};
    p.Notas.push_back(carimbo);

    generation::NotaPrevista baixada;
    baixada.Filial = 1;
    baixada.Docto = "000104";
    baixada.Emissao = EncodeDate(2026, 3, 13);
    baixada.Decisao = DecisaoNota::Baixada;
    p.Notas.push_back(baixada);

    generation::NotaPrevista jaGerada = baixada;
    jaGerada.Docto = "000105";
    jaGerada.Decisao = DecisaoNota::JaGerada;
    p.Notas.push_back(jaGerada);
    return p;
}

} // namespace fat::test
