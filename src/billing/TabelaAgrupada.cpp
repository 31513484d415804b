/*
 * Keeps a query's rows in memory as one flat value vector per key, with each row taking
 * colunas_.size() consecutive values. Ler or Acrescentar runs the query, records the non-key
 * column names in upper case, and appends each row's non-key values to its key's vector. Buscar,
 * ParaCadaLinha and Linha then step through that vector by the row width, and Coluna turns a name
 * into an offset within a row.
 */
#include "billing/TabelaAgrupada.h"

#include "platform/core/Errors.h"
#include "platform/sql/Query.h"

#include <algorithm>
#include <cctype>

namespace fat::billing {
namespace {

std::string Maiusculas(std::string_view nome) {
    std::string s(nome);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

} // namespace

std::size_t TabelaAgrupada::Coluna(std::string_view nome) const {
    // Few columns: a walk costs less than hashing the name.
    for (std::size_t i = 0; i < colunas_.size(); ++i) {
        const std::string& c = colunas_[i];
        if (c.size() == nome.size() &&
            std::equal(c.begin(), c.end(), nome.begin(), [](char a, char b) {
                // Only the requested name is upper-cased, because the stored names already are, so
                // lookups ignore the case of the name given.
                return a == static_cast<char>(std::toupper(static_cast<unsigned char>(b)));
            }))
            return i;
    }
    throw Error("Field '" + std::string(nome) + "' not found");
}

void TabelaAgrupada::CompletarNulos(std::string_view destino, std::string_view origem) {
    const std::size_t d = Coluna(destino), o = Coluna(origem), largura = colunas_.size();
    for (auto& [chave, valores] : grupos_)
        for (std::size_t inicio = 0; inicio < valores.size(); inicio += largura)
            if (valores[inicio + d].isNull()) valores[inicio + d] = valores[inicio + o];
}

void TabelaAgrupada::AcrescentarChave(std::string& chave, const Value& valor) {
    std::string texto = valor.isNull() ? std::string() : valor.asString();
    // On an empty or all-blank text, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // text is emptied. A null value and a blank text therefore give the same key part.
    texto.erase(texto.find_last_not_of(' ') + 1);
    chave += texto;
    // Every part ends with the separator, the last one included, so a single value "A" gives
    // "A\x1f".
    chave += '\x1f';
}

std::string TabelaAgrupada::Chave(const std::vector<Value>& valores) {
    std::string chave;
    for (const Value& v : valores) AcrescentarChave(chave, v);
    return chave;
}

void TabelaAgrupada::Ler(sql::Query& consulta, std::size_t colunasChave,
                         const std::function<bool(const std::vector<Value>&)>& manter) {
    // Only the groups are cleared here; Acrescentar replaces the column names itself.
    grupos_.clear();
    Acrescentar(consulta, colunasChave, manter);
}

void TabelaAgrupada::Acrescentar(sql::Query& consulta, std::size_t colunasChave,
                                 const std::function<bool(const std::vector<Value>&)>& manter) {
    consulta.open();
    // The key columns are kept in the groups' keys only.
    colunas_.clear();
    // Each call replaces the column list, so successive Acrescentar queries must return the same
    // columns in the same order for earlier rows to be read correctly.
    for (std::size_t i = colunasChave; i < consulta.columns().size(); ++i)
        colunas_.push_back(Maiusculas(consulta.columns()[i].name));
    std::string chave;
    for (; !consulta.eof(); consulta.next()) {
        const std::vector<Value>& valores = consulta.row();
        if (manter && !manter(valores)) continue;
        chave.clear();
        for (std::size_t i = 0; i < colunasChave; ++i) AcrescentarChave(chave, valores[i]);
        // The group is created the first time its key is seen, and rows are appended in the
        // query's order.
        std::vector<Value>& grupo = grupos_[chave];
        grupo.insert(grupo.end(), valores.begin() + static_cast<std::ptrdiff_t>(colunasChave), valores.end());
    }
    consulta.close();
}

TabelaAgrupada::Grupo TabelaAgrupada::Buscar(const std::string& chave) const {
    const auto it = grupos_.find(chave);
    // An absent key gives a Grupo with no storage, whose begin and end are both null, so it yields
    // no rows.
    return {this, it == grupos_.end() ? nullptr : &it->second};
}

void TabelaAgrupada::ParaCadaLinha(const std::function<void(const Linha&)>& f) const {
    for (const auto& [chave, valores] : grupos_)
        for (std::size_t inicio = 0; inicio < valores.size(); inicio += colunas_.size()) f(Linha(*this, &valores[inicio]));
}

// Erasing a key that is not held does nothing.
void TabelaAgrupada::Liberar(const std::string& chave) { grupos_.erase(chave); }

} // namespace fat::billing
