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

const Value& TabelaAgrupada::Linha::fieldByName(std::string_view nome) const {
    const auto& colunas = tabela_->colunas_;
    // Few columns: a walk costs less than hashing the name.
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        const std::string& c = colunas[i];
        if (c.size() == nome.size() &&
            std::equal(c.begin(), c.end(), nome.begin(), [](char a, char b) {
                return a == static_cast<char>(std::toupper(static_cast<unsigned char>(b)));
            }))
            return tabela_->valores_[inicio_ + i];
    }
    throw Error("Field '" + std::string(nome) + "' not found");
}

void TabelaAgrupada::AcrescentarChave(std::string& chave, const Value& valor) {
    std::string texto = valor.isNull() ? std::string() : valor.asString();
    texto.erase(texto.find_last_not_of(' ') + 1);
    chave += texto;
    chave += '\x1f';
}

std::string TabelaAgrupada::Chave(const std::vector<Value>& valores) {
    std::string chave;
    for (const Value& v : valores) AcrescentarChave(chave, v);
    return chave;
}

void TabelaAgrupada::Ler(sql::Query& consulta, std::size_t colunasChave) {
    consulta.open();
    colunas_.clear();
    for (const auto& c : consulta.columns()) colunas_.push_back(Maiusculas(c.name));
    valores_.clear();
    grupos_.clear();
    std::uint32_t linha = 0;
    std::string chave;
    for (; !consulta.eof(); consulta.next(), ++linha) {
        const std::vector<Value>& valores = consulta.row();
        chave.clear();
        for (std::size_t i = 0; i < colunasChave; ++i) AcrescentarChave(chave, valores[i]);
        valores_.insert(valores_.end(), valores.begin(), valores.end());
        grupos_[chave].push_back(linha);
    }
    consulta.close();
}

TabelaAgrupada::Grupo TabelaAgrupada::Buscar(const std::string& chave) const {
    const auto it = grupos_.find(chave);
    return {this, it == grupos_.end() ? nullptr : &it->second};
}

} // namespace fat::billing
