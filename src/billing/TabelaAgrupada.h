#pragma once
// The rows of one set-based statement kept in memory, grouped by a key made of the statement's
// first columns. Each group keeps its rows in the order in which the statement returned them.
#include "platform/core/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fat {
namespace sql {
class Query;
}

namespace billing {

class TabelaAgrupada {
public:
    // One row, read by column name like a query's current row.
    class Linha {
    public:
        Linha(const TabelaAgrupada& tabela, std::size_t inicio) : tabela_(&tabela), inicio_(inicio) {}
        // Raises Error naming the column when the statement has none of that name.
        const Value& fieldByName(std::string_view nome) const;

    private:
        const TabelaAgrupada* tabela_;
        std::size_t inicio_;
    };

    // The rows of one group, in the statement's order.
    class Grupo {
    public:
        class Iterador {
        public:
            Iterador(const TabelaAgrupada* t, const std::uint32_t* linha) : t_(t), linha_(linha) {}
            Linha operator*() const { return Linha(*t_, std::size_t{*linha_} * t_->colunas_.size()); }
            Iterador& operator++() {
                ++linha_;
                return *this;
            }
            bool operator!=(const Iterador& o) const { return linha_ != o.linha_; }

        private:
            const TabelaAgrupada* t_;
            const std::uint32_t* linha_;
        };
        Grupo(const TabelaAgrupada* t, const std::vector<std::uint32_t>* linhas) : t_(t), linhas_(linhas) {}
        Iterador begin() const { return {t_, linhas_ ? linhas_->data() : nullptr}; }
        Iterador end() const { return {t_, linhas_ ? linhas_->data() + linhas_->size() : nullptr}; }
        std::size_t size() const { return linhas_ ? linhas_->size() : 0; }
        bool empty() const { return size() == 0; }

    private:
        const TabelaAgrupada* t_;
        const std::vector<std::uint32_t>* linhas_; // row numbers; none for a key without rows
    };

    // Runs the query (its text and parameters given) and keeps every row; its first
    // `colunasChave` columns make the key (see Chave).
    void Ler(sql::Query& consulta, std::size_t colunasChave);

    // In every row whose column `destino` is null, the value of column `origem`.
    void CompletarNulos(std::string_view destino, std::string_view origem);

    // The rows of a key; none when the statement returned none.
    Grupo Buscar(const std::string& chave) const;

    // A key as Ler composes it: the values as texts without trailing blanks (the database
    // compares texts so), separated by a character no key holds.
    static std::string Chave(const std::vector<Value>& valores);
    static void AcrescentarChave(std::string& chave, const Value& valor);

private:
    std::size_t Coluna(std::string_view nome) const;

    std::vector<std::string> colunas_; // upper case
    std::vector<Value> valores_;       // row after row
    std::unordered_map<std::string, std::vector<std::uint32_t>> grupos_; // row numbers in the statement's order
};

} // namespace billing
} // namespace fat
