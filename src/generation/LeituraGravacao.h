#pragma once
// The save's read set: what the walk of a save looked up invoice by invoice (the item copies
// already stored, the receivables the ERP stored for an invoice, the percentages of a payment
// condition), read for every invoice of the save at once before the walk, with the save's
// transaction, in a number of statements that does not grow with the invoices but by one for
// every 500 of them. The steps find here the rows their own statements would have returned.
#include "platform/core/DateTime.h"
#include "platform/core/Value.h"
#include "platform/data/RowsProvider.h"
#include "platform/sql/ColumnInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fat {

class TDM;

namespace generation {

class LeituraGravacao {
public:
    using Linha = std::vector<Value>;

    // An item copy of that number is stored in ITENSNS.
    bool ItemCopiaExiste(std::int64_t filial, const std::string& numero, const std::string& serie,
                         std::int64_t item) const;
    // The receivables stored for the invoice in its own branch, with their columns; given back
    // once taken (each invoice's are taken once).
    const std::vector<sql::ColumnInfo>& ColunasDuplicatas() const { return colunasDuplicatas_; }
    std::vector<Linha> TomarDuplicatasNota(std::int64_t filial, const std::string& numero, TDateTime emissao,
                                           const std::string& serie);
    // The rows of CONDPAGTO's table "98" under the code, as cdsCondPagto reads them.
    data::ProviderData CondicaoPagamento(const std::string& codigo) const;

private:
    friend std::unique_ptr<LeituraGravacao> LerGravacao(TDM& dm);

    std::unordered_set<std::string> itensCopia_;
    std::vector<sql::ColumnInfo> colunasDuplicatas_;
    bool emissaoSoData_ = false; // EMISSAO_DP holds dates: an issue time does not count
    std::unordered_map<std::string, std::vector<Linha>> duplicatas_;
    std::vector<data::FieldDef> camposCondicao_;
    std::unordered_map<std::string, std::vector<Linha>> condicoes_;
};

// Reads the read set of a save of the invoices of dm.cdsGera, with the parameters already read
// (the derived branches, GERARCOPIADUP).
std::unique_ptr<LeituraGravacao> LerGravacao(TDM& dm);

} // namespace generation
} // namespace fat
