/*
 * Turns preview values into the texts that the window and the printout share: money, dates,
 * months, the cells of invoice and receivable rows, the filter header and the captioned totals.
 * Every piece is formatted here, so both outputs show the same strings.
 */
#include "generation/TextosPrevia.h"

#include "generation/TextoDecisao.h"
#include "platform/core/Format.h"
#include "platform/core/Win1252.h"

namespace fat::generation {

std::string TextoDinheiro(Amount valor) { return FormatFloat("#,###,##0.00", valor.toDouble()); }

// Day zero or earlier counts as no date and gives an empty text.
std::string TextoData(TDateTime data) { return data > 0 ? FormatDateTime("dd/mm/yyyy", data) : std::string(); }

// The month is padded to two digits and the year left as is: month 4 of 2026 gives "04/2026".
std::string TextoMes(const ValorMes& mes) { return FormatFloat("00", mes.Mes) + "/" + std::to_string(mes.Ano); }

std::vector<std::string> CelulasNota(const NotaPrevista& nota) {
    return {nota.Docto,
            nota.Serie,
            std::to_string(nota.Filial),
            TextoData(nota.Emissao),
            TextoDecisao(nota.Decisao),
            nota.TemCopia ? std::to_string(nota.FilialCopia) : std::string(),
            nota.TemCopia ? TextoDinheiro(nota.ValorCopia) : std::string()};
}

std::vector<std::string> CelulasDuplicata(const DuplicataPrevista& d) {
    return {d.Ordem, TextoData(d.Vencimento), TextoDinheiro(d.Valor), TextoDinheiro(d.BaseComissao),
            TextoDinheiro(d.Comissao), d.Situacao};
}

std::string TextoPeriodo(const std::string& documento, TDateTime inicial, TDateTime final) {
    std::string datas = "todas as datas";
    // Both dates give "de 01/04/2026 a 30/04/2026", only the start gives "a partir de 01/04/2026",
    // and neither keeps "todas as datas".
    if (inicial > 0 && final > 0) datas = "de " + TextoData(inicial) + " a " + TextoData(final);
    else if (inicial > 0) datas = "a partir de " + TextoData(inicial);
    else if (final > 0) datas = Win1252("até ") + TextoData(final);
    // The document number is trimmed first, so " 123 " with no dates gives "nota 123, todas as
    // datas", and a blank number gives only the dates.
    return Trim(documento).empty() ? datas : "nota " + Trim(documento) + ", " + datas;
}

std::vector<std::pair<std::string, std::string>> LinhasTotais(const TotaisPrevia& totais) {
    std::vector<std::pair<std::string, std::string>> linhas;
    // There is one row per decision in TodasDecisoes order, then five fixed rows; the window
    // indexes its label names by this position.
    for (DecisaoNota decisao : TodasDecisoes)
        linhas.emplace_back(TextoDecisao(decisao), std::to_string(totais.NotasCom(decisao)));
    linhas.emplace_back("Notas", std::to_string(totais.Notas));
    linhas.emplace_back("Duplicatas", std::to_string(totais.Duplicatas));
    linhas.emplace_back("Valor das duplicatas", TextoDinheiro(totais.ValorDuplicatas));
    linhas.emplace_back(Win1252("Cópias"), std::to_string(totais.Copias));
    linhas.emplace_back(Win1252("Valor das cópias"), TextoDinheiro(totais.ValorCopias));
    return linhas;
}

} // namespace fat::generation
