// What shows and exports a save's preview, on previews made by hand: the decisions' names, the
// totals, the values by due month, the period's text and the CSV file read back by a parser of
// its own.
#include "support/PreviaExemplo.h"
#include "support/TempDir.h"

#include "generation/PreviaCsv.h"
#include "generation/TextoDecisao.h"
#include "generation/TextosPrevia.h"
#include "generation/TotaisPrevia.h"
#include "generation/VencimentosPorMes.h"
#include "platform/core/Errors.h"
#include "platform/core/Win1252.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fat::test {
namespace {

using generation::DecisaoNota;

// A CSV reader as a spreadsheet reads the file: ';' between fields, CR LF between records,
// quoted fields with doubled quotes, line breaks allowed inside quotes.
std::vector<std::vector<std::string>> LerCsv(const std::string& texto) {
    std::vector<std::vector<std::string>> registros(1, std::vector<std::string>(1));
    bool aspas = false;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        // The reference is taken anew on each character, because the emplace_back calls below can
        // move the records and would leave a reference kept from an earlier step dangling.
        std::string& campo = registros.back().back();
        if (aspas) {
            // Inside quotes, two quotes in a row stand for one literal quote, and ++i skips the
            // second. For example, "a""b" reads as a"b.
            if (c == '"' && i + 1 < texto.size() && texto[i + 1] == '"') {
                campo += '"';
                ++i;
            } else if (c == '"') {
                // A lone quote only closes the quoted part. Any characters after it go on into the
                // same field.
                aspas = false;
            } else {
                // Inside quotes, ';', CR and LF are kept as field text. This is how a multi-line
                // refusal text survives as one field.
                campo += c;
            }
        } else if (c == '"') {
            // A quote may only open a field that is still empty.
            EXPECT_TRUE(campo.empty()) << "a quote inside an unquoted field, record " << registros.size();
            aspas = true;
        } else if (c == ';') {
            registros.back().emplace_back();
        } else if (c == '\r') {
            // A CR is dropped and must be followed by LF. A CR at the very end is compared with
            // '\0', so it fails.
            EXPECT_EQ(i + 1 < texto.size() ? texto[i + 1] : '\0', '\n') << "a bare CR, record " << registros.size();
        } else if (c == '\n') {
            // LF ends the record and starts the next one with one empty field. Any CR before it
            // was already dropped above.
            registros.emplace_back(1);
        } else {
            campo += c;
        }
    }
    EXPECT_FALSE(aspas) << "an open quote at the end";
    // The CSV ends with CR LF, so the loop leaves one last record holding a single empty field.
    // Dropping it keeps that line end from counting as a row.
    if (registros.back() == std::vector<std::string>(1)) registros.pop_back(); // after the last line's end
    return registros;
}

// "1234567,90" in cents; fails on anything but an optional sign, digits, a comma and two digits.
std::int64_t Centavos(const std::string& texto) {
    const bool negativo = !texto.empty() && texto[0] == '-';
    const std::string corpo = negativo ? texto.substr(1) : texto;
    const auto virgula = corpo.find(',');
    // Only a comma followed by exactly two digits passes. For example, "-0,99" gives corpo "0,99",
    // the comma at 1 and a size of 4, and 4 - 1 = 3. Thousand dots such as "1.235.567,91" fail the
    // next check.
    EXPECT_TRUE(virgula != std::string::npos && corpo.size() - virgula == 3) << texto;
    EXPECT_EQ(corpo.find_first_not_of("0123456789,"), std::string::npos) << texto;
    // "1234567,90" gives 1234567 * 100 + 90 = 123456790 cents.
    const std::int64_t valor = std::stoll(corpo.substr(0, virgula)) * 100 + std::stoll(corpo.substr(virgula + 1));
    return negativo ? -valor : valor;
}
// An amount rounded to the cent, halves away from zero.
std::int64_t Centavos(Amount valor) {
    const std::int64_t r = valor.raw();
    // raw() counts ten-thousandths, so dividing by 100 gives cents, and ±50 makes halves go away
    // from zero under C++ truncation. For example, 12355679051 + 50 = 12355679101, and / 100 gives
    // 123556791. Also -50 - 50 = -100, and / 100 gives -1.
    return r >= 0 ? (r + 50) / 100 : (r - 50) / 100;
}

// The texts under test come back as Windows-1252 bytes. Converting them lets the UTF-8 literals of
// this source compare with them.
std::string Utf8(const std::string& win1252) { return Win1252ToUtf8(win1252); }

TEST(PreviewTexts, EachDecisionHasItsOwnName) {
    const std::pair<DecisaoNota, const char*> casos[] = {
        {DecisaoNota::Baixada, "Baixada (só carimbo)"}, {DecisaoNota::JaGerada, "Já gerada"},
        {DecisaoNota::NaoElegivel, "Não elegível"},     {DecisaoNota::Recusada, "Recusada"},
        {DecisaoNota::SoCarimbo, "Só carimbo"},         {DecisaoNota::SemDuplicatas, "Sem duplicatas"},
        {DecisaoNota::Gerada, "Gerada"},
    };
    for (const auto& [decisao, texto] : casos) EXPECT_EQ(Utf8(generation::TextoDecisao(decisao)), texto);
    // A set counts distinct members, so this checks that TodasDecisoes names as many different
    // decisions as the table's seven.
    std::set<DecisaoNota> listadas(generation::TodasDecisoes.begin(), generation::TodasDecisoes.end());
    EXPECT_EQ(listadas.size(), std::size(casos)) << "the totals list every decision once";
    // A value outside the enumeration raises Error instead of yielding some text.
    EXPECT_THROW(generation::TextoDecisao(static_cast<DecisaoNota>(99)), Error);
}

TEST(PreviewTexts, ThePeriodNamesTheDatesAndTheDocument) {
    const TDateTime ini = EncodeDate(2026, 3, 1), fim = EncodeDate(2026, 3, 20);
    struct Caso { std::string documento; TDateTime inicial, final; const char* texto; };
    // A TDateTime of 0 means no date. A document of only blanks is treated like no document.
    const Caso casos[] = {
        {"", ini, fim, "de 01/03/2026 a 20/03/2026"}, {"", 0, fim, "até 20/03/2026"},
        {"", ini, 0, "a partir de 01/03/2026"},       {"", 0, 0, "todas as datas"},
        {"000123", 0, fim, "nota 000123, até 20/03/2026"}, {"   ", ini, fim, "de 01/03/2026 a 20/03/2026"},
    };
    for (const Caso& c : casos) EXPECT_EQ(Utf8(generation::TextoPeriodo(c.documento, c.inicial, c.final)), c.texto);
}

TEST(PreviewTotals, CountTheInvoicesByDecisionAndSumTheReceivablesAndCopies) {
    // PreviaExemplo holds five invoices with five different decisions, four receivables and two
    // copies.
    const generation::TotaisPrevia t = generation::Totalizar(PreviaExemplo());
    EXPECT_EQ(t.Notas, 5);
    for (DecisaoNota d : {DecisaoNota::Gerada, DecisaoNota::Recusada, DecisaoNota::SoCarimbo, DecisaoNota::Baixada,
                          DecisaoNota::JaGerada})
        EXPECT_EQ(t.NotasCom(d), 1) << Utf8(generation::TextoDecisao(d));
    EXPECT_EQ(t.NotasCom(DecisaoNota::NaoElegivel), 0);
    EXPECT_EQ(t.NotasCom(DecisaoNota::SemDuplicatas), 0);
    EXPECT_EQ(t.Duplicatas, 4);
    // raw() is in ten-thousandths, so this value is 1,235,567.9051.
    EXPECT_EQ(t.ValorDuplicatas, Amount::fromRaw(12355679051)); // 1,235,567.9051 to the ten-thousandth
    EXPECT_EQ(t.Copias, 2);
    EXPECT_EQ(t.ValorCopias, Amount::fromRaw(9990200)); // 1000.01 - 0.99

    const auto linhas = generation::LinhasTotais(t);
    // Of the twelve lines, only the two amount lines are checked. They show thousand dots and are
    // rounded to the cent, so .9051 becomes ,91 and 999.02 stays 999,02.
    ASSERT_EQ(linhas.size(), 12u);
    EXPECT_EQ(Utf8(linhas[9].first), "Valor das duplicatas");
    EXPECT_EQ(linhas[9].second, "1.235.567,91");
    EXPECT_EQ(Utf8(linhas[11].first), "Valor das cópias");
    EXPECT_EQ(linhas[11].second, "999,02");

    // An empty preview gives zero counts and a zero amount.
    const generation::TotaisPrevia vazio = generation::Totalizar({});
    EXPECT_EQ(vazio.Notas, 0);
    EXPECT_EQ(vazio.Duplicatas, 0);
    EXPECT_TRUE(vazio.ValorDuplicatas.isZero());
}

TEST(PreviewByMonth, SumsTheReceivablesByDueMonthInCalendarOrder) {
    generation::PreviaGravacao p = PreviaExemplo();
    // A receivable of an earlier month listed last, and one of December before January.
    p.Notas[1].Duplicatas = {Duplicata("A", EncodeDate(2026, 12, 31), 10.005, 0, 0),
                             Duplicata("B", EncodeDate(2026, 3, 31), 0.0001, 0, 0)};
    // Months come out in calendar order, whatever order the receivables were listed in. December's
    // 10.005 stays unrounded at raw 100050 and March's 0.0001 at raw 1, and both end up beside the
    // example's own months.
    const std::vector<generation::ValorMes> meses = generation::ValoresPorMes(p);
    const std::vector<generation::ValorMes> esperados = {
        {2026, 3, 1, Amount::fromRaw(1)},           {2026, 4, 2, Amount::fromRaw(6666800)},
        {2026, 5, 1, Amount::fromRaw(3333300)},     {2026, 12, 1, Amount::fromRaw(100050)},
        {2027, 1, 1, Amount::fromRaw(12345678951)},
    };
    EXPECT_EQ(meses, esperados);
    // The month has two digits and the year four.
    EXPECT_EQ(generation::TextoMes(meses[0]), "03/2026");
    EXPECT_EQ(generation::TextoMes(meses[4]), "01/2027");
    // With no invoices there are no months.
    EXPECT_TRUE(generation::ValoresPorMes({}).empty());
}

TEST(PreviewCsv, ReadsBackAsOneRowPerReceivableWithItsInvoicesColumns) {
    const generation::PreviaGravacao p = PreviaExemplo();
    const std::string csv = generation::PreviaCsv(p);
    // PreviaCsv puts the UTF-8 byte-order mark in its first three bytes. The records are read from
    // the bytes after it.
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF") << "byte-order mark";
    const auto registros = LerCsv(csv.substr(3));
    ASSERT_FALSE(registros.empty());
    EXPECT_EQ(registros[0], (std::vector<std::string>{"Filial", "Nota", "Série", "Emissão", "Decisão", "Motivo",
                                                      "Filial da cópia", "Valor da cópia", "Parcela", "Vencimento",
                                                      "Valor", "Base da comissão", "Comissão", "Situação"}));
    std::size_t linha = 1;
    for (const generation::NotaPrevista& nota : p.Notas) {
        // An invoice with no receivables still gets one row, with its six receivable columns
        // empty.
        const std::size_t linhas = std::max<std::size_t>(nota.Duplicatas.size(), 1);
        // linha runs on across all invoices, so rows are expected in the order of p.Notas and,
        // within each invoice, in the order of its Duplicatas.
        for (std::size_t i = 0; i < linhas; ++i, ++linha) {
            ASSERT_LT(linha, registros.size());
            const std::vector<std::string>& r = registros[linha];
            ASSERT_EQ(r.size(), 14u) << "row " << linha;
            EXPECT_EQ(r[0], std::to_string(nota.Filial));
            EXPECT_EQ(r[1], nota.Docto);
            EXPECT_EQ(r[2], nota.Serie);
            EXPECT_EQ(r[3], generation::TextoData(nota.Emissao));
            EXPECT_EQ(r[4], Utf8(generation::TextoDecisao(nota.Decisao)));
            EXPECT_EQ(r[5], Utf8(nota.Motivo)) << "the refusal's text, accents, quotes and line break intact";
            EXPECT_EQ(r[6], nota.TemCopia ? std::to_string(nota.FilialCopia) : "");
            if (nota.TemCopia) {
                // Both sides are brought to cents. This checks the text's format and the rounding
                // of the amount's ten-thousandths.
                EXPECT_EQ(Centavos(r[7]), Centavos(nota.ValorCopia)) << r[7];
            } else {
                EXPECT_EQ(r[7], "");
            }
            if (nota.Duplicatas.empty()) {
                for (std::size_t c = 8; c < 14; ++c) EXPECT_EQ(r[c], "") << "row " << linha << " column " << c;
                // With no receivables, linhas is 1, so continue also ends this invoice's loop.
                continue;
            }
            const generation::DuplicataPrevista& d = nota.Duplicatas[i];
            EXPECT_EQ(r[8], d.Ordem);
            EXPECT_EQ(r[9], generation::TextoData(d.Vencimento));
            EXPECT_EQ(Centavos(r[10]), Centavos(d.Valor)) << r[10];
            EXPECT_EQ(Centavos(r[11]), Centavos(d.BaseComissao)) << r[11];
            EXPECT_EQ(Centavos(r[12]), Centavos(d.Comissao)) << r[12];
            EXPECT_EQ(r[13], Utf8(d.Situacao));
        }
    }
    // Together with the header, the rows read must match exactly the rows the invoices call for.
    EXPECT_EQ(linha, registros.size()) << "no row beyond the invoices'";
    // Written as a spreadsheet expects them, not only read back alike.
    EXPECT_EQ(registros[1][3], "10/03/2026");
    EXPECT_EQ(registros[1][7], "1000,01");
    EXPECT_EQ(registros[1][12], "16,67");
    EXPECT_EQ(registros[3][13], "Ã");
    EXPECT_EQ(registros[5][7], "-0,99");
    EXPECT_EQ(registros[5][10], "1234567,90");
    // Checked on the raw text: one quoted field holds the doubled quotes, the ';' and the line
    // break.
    EXPECT_NE(csv.find("\"Condição de pagamento \"\"30/60\"\" sem parcelas; nota 000102\nverifique o cadastro.\""),
              std::string::npos);
}

TEST(PreviewCsv, AnEmptyPreviewHasTheTitlesOnlyAndADayZeroIsAnEmptyDate) {
    // An empty preview yields only the title record.
    EXPECT_EQ(LerCsv(generation::PreviaCsv({}).substr(3)).size(), 1u);
    generation::PreviaGravacao p;
    p.Notas.emplace_back();
    // A default invoice, whose emission date is 0, with one receivable that is also due on day 0.
    p.Notas[0].Duplicatas = {Duplicata("A", 0, 1, 1, 0)};
    const auto registros = LerCsv(generation::PreviaCsv(p).substr(3));
    ASSERT_EQ(registros.size(), 2u);
    EXPECT_EQ(registros[1][3], "");
    EXPECT_EQ(registros[1][9], "");
    // Even a whole amount is written with two decimals.
    EXPECT_EQ(registros[1][10], "1,00");
}

TEST(PreviewCsv, IsWrittenToTheFileAndAFileThatCannotBeWrittenRaises) {
    TempDir dir;
    const generation::PreviaGravacao p = PreviaExemplo();
    // The file name has a non-ASCII character.
    const std::string arquivo = dir.file("prévia.csv");
    generation::GravarPreviaCsv(p, arquivo);
    // Read in binary so that CR LF arrives unchanged and the file can be compared with PreviaCsv
    // byte for byte.
    std::ifstream lido(arquivo, std::ios::binary);
    const std::string conteudo{std::istreambuf_iterator<char>(lido), std::istreambuf_iterator<char>()};
    EXPECT_EQ(conteudo, generation::PreviaCsv(p));
    try {
        // The directory "nao" does not exist, so the file cannot be opened, and GravarPreviaCsv
        // must raise Error.
        generation::GravarPreviaCsv(p, dir.file("nao/existe.csv"));
        FAIL() << "no error";
    } catch (const Error& e) {
        // what() holds Windows-1252 bytes, so it is converted before the UTF-8 search.
        EXPECT_NE(Utf8(e.what()).find("Não foi possível gravar o arquivo"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace fat::test
