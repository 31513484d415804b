/*
 * Turns a preview into CSV text and writes it to a file. PreviaCsv walks the invoices, quotes each
 * Win1252 text through Texto after converting it to UTF-8, formats amounts through Dinheiro, and
 * joins the fields of a row through Linha. GravarPreviaCsv writes that text in binary mode, so the
 * CR LF endings and the UTF-8 bytes reach the file unchanged.
 */
#include "generation/PreviaCsv.h"

#include "generation/TextoDecisao.h"
#include "generation/TextosPrevia.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/core/Win1252.h"

#include <fstream>
#include <initializer_list>

namespace fat::generation {
namespace {

constexpr char Separador = ';';
constexpr const char* FimLinha = "\r\n";

// A field as it goes into the file (already UTF-8).
std::string Campo(const std::string& utf8) {
    // A field is returned as it is only when it holds none of the four characters. "a;b" becomes
    // "a;b" in quotes. x"y becomes x""y in quotes.
    if (utf8.find_first_of(";\"\r\n") == std::string::npos) return utf8;
    std::string r = "\"";
    for (char c : utf8) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + '"';
}

// The conversion runs before the quoting, so the special characters are looked for in the UTF-8
// bytes.
std::string Texto(const std::string& win1252) { return Campo(Win1252ToUtf8(win1252)); }
std::string Dinheiro(Amount valor) { return FormatFloat("0.00", valor.toDouble()); }

void Linha(std::string& saida, std::initializer_list<std::string> campos) {
    bool primeiro = true;
    for (const std::string& campo : campos) {
        if (!primeiro) saida += Separador;
        saida += campo;
        primeiro = false;
    }
    saida += FimLinha;
}

} // namespace

std::string PreviaCsv(const PreviaGravacao& previa) {
    std::string saida = "\xEF\xBB\xBF";
    // The titles are written in UTF-8 here, as they are in the source.
    Linha(saida, {"Filial", "Nota", "Série", "Emissão", "Decisão", "Motivo", "Filial da cópia", "Valor da cópia",
                  "Parcela", "Vencimento", "Valor", "Base da comissão", "Comissão", "Situação"});
    for (const NotaPrevista& nota : previa.Notas) {
        // These columns are computed once per invoice and repeated on each of its receivable rows.
        // Without a copy, both copy columns are empty.
        const std::string filial = std::to_string(nota.Filial), docto = Texto(nota.Docto), serie = Texto(nota.Serie),
                          emissao = TextoData(nota.Emissao), decisao = Texto(TextoDecisao(nota.Decisao)),
                          motivo = Texto(nota.Motivo),
                          filialCopia = nota.TemCopia ? std::to_string(nota.FilialCopia) : std::string(),
                          valorCopia = nota.TemCopia ? Dinheiro(nota.ValorCopia) : std::string();
        if (nota.Duplicatas.empty()) {
            // Six empty fields keep this row at the title row's fourteen columns.
            Linha(saida, {filial, docto, serie, emissao, decisao, motivo, filialCopia, valorCopia, "", "", "", "", "", ""});
            continue;
        }
        for (const DuplicataPrevista& d : nota.Duplicatas)
            Linha(saida, {filial, docto, serie, emissao, decisao, motivo, filialCopia, valorCopia, Texto(d.Ordem),
                          TextoData(d.Vencimento), Dinheiro(d.Valor), Dinheiro(d.BaseComissao), Dinheiro(d.Comissao),
                          Texto(d.Situacao)});
    }
    return saida;
}

void GravarPreviaCsv(const PreviaGravacao& previa, const std::filesystem::path& arquivo) {
    const std::string conteudo = PreviaCsv(previa);
    std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
    // Each step runs only while the stream is good. The check after close catches a failed open,
    // write or final flush alike.
    if (saida) saida.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
    if (saida) saida.close();
    if (!saida) throw Error(Win1252("Não foi possível gravar o arquivo ") + Utf8ToWin1252(arquivo.string()) + ".");
}

} // namespace fat::generation
