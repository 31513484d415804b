#pragma once
// The rows of one set-based statement kept in memory, grouped by a key made of the statement's
// first columns. Each group keeps its rows in the order in which the statement returned them, in
// storage of its own, so that a group no longer needed can be given back.
#include "platform/core/Value.h"

#include <cstddef>
#include <functional>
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
        Linha(const TabelaAgrupada& tabela, const Value* valores) : tabela_(&tabela), valores_(valores) {}
        // Raises Error naming the column when the statement has none of that name.
        const Value& fieldByName(std::string_view nome) const { return valores_[tabela_->Coluna(nome)]; }

    private:
        const TabelaAgrupada* tabela_;
        const Value* valores_;
    };

    // The rows of one group, in the statement's order.
    class Grupo {
    public:
        class Iterador {
        public:
            Iterador(const TabelaAgrupada* t, const Value* linha) : t_(t), linha_(linha) {}
            Linha operator*() const { return Linha(*t_, linha_); }
            Iterador& operator++() {
                linha_ += t_->colunas_.size();
                return *this;
            }
            bool operator!=(const Iterador& o) const { return linha_ != o.linha_; }

        private:
            const TabelaAgrupada* t_;
            const Value* linha_;
        };
        Grupo(const TabelaAgrupada* t, const std::vector<Value>* valores) : t_(t), valores_(valores) {}
        Iterador begin() const { return {t_, valores_ ? valores_->data() : nullptr}; }
        Iterador end() const { return {t_, valores_ ? valores_->data() + valores_->size() : nullptr}; }
        std::size_t size() const { return valores_ && !t_->colunas_.empty() ? valores_->size() / t_->colunas_.size() : 0; }
        bool empty() const { return size() == 0; }

    private:
        const TabelaAgrupada* t_;
        const std::vector<Value>* valores_; // the group's rows one after the other; none for a key without rows
    };

    // Runs the query (its text and parameters given) and keeps every row; its first
    // `colunasChave` columns make the key (see Chave) and are not kept as columns.
    // With `manter`, only the rows for which it holds (it sees the row's values, key first).
    void Ler(sql::Query& consulta, std::size_t colunasChave,
             const std::function<bool(const std::vector<Value>&)>& manter = {});
    // As Ler, keeping the rows read before: for a statement run once per part of its keys.
    void Acrescentar(sql::Query& consulta, std::size_t colunasChave,
                     const std::function<bool(const std::vector<Value>&)>& manter = {});

    // In every row whose column `destino` is null, the value of column `origem`.
    void CompletarNulos(std::string_view destino, std::string_view origem);

    // Every row kept, group after group.
    void ParaCadaLinha(const std::function<void(const Linha&)>& f) const;

    // The rows of a key; none when the statement returned none.
    Grupo Buscar(const std::string& chave) const;
    // Gives the rows of a key back; Buscar then finds none.
    void Liberar(const std::string& chave);

    // A key as Ler composes it: the values as texts without trailing blanks (the database
    // compares texts so), separated by a character no key holds.
    static std::string Chave(const std::vector<Value>& valores);
    static void AcrescentarChave(std::string& chave, const Value& valor);

private:
    std::size_t Coluna(std::string_view nome) const;

    std::vector<std::string> colunas_; // upper case, key columns left out
    std::unordered_map<std::string, std::vector<Value>> grupos_;
};

} // namespace billing
} // namespace fat
