/*
 * Finds databases of a given kind among the loaded companies and lets the user pick one.
 * FindDatabases filters one company's Bancos by kind and, optionally, by parent. FirstDatabase
 * builds on it and can retry without the parent test. SelectDatabase gathers the matches of every
 * company in list order and offers their descriptions through the installed chooser. It then
 * stores the picked entry as the selected database.
 */
#include "directory/DatabaseSelection.h"

#include "directory/QDXConnection.h"
#include "platform/core/Errors.h"
#include "platform/core/Win1252.h"

namespace fat::directory {

std::vector<const TDatabaseInfo*> FindDatabases(const TCompanyInfo& company, int kind, int parent) {
    std::vector<const TDatabaseInfo*> found;
    for (const auto& database : company.Bancos)
        if (database->Kind == kind && (parent <= 0 || database->Parent == parent)) found.push_back(database.get());
    return found;
}

const TDatabaseInfo* FirstDatabase(const TCompanyInfo* company, int kind, int parent, bool retry) {
    if (!company) return nullptr;
    auto found = FindDatabases(*company, kind, parent);
    // With retry, a parent that matched nothing falls back to any database of that kind (-1 turns
    // the parent test off).
    if (found.empty() && retry) found = FindDatabases(*company, kind, -1);
    return found.empty() ? nullptr : found.front();
}

DialogResult TQDXConnection::SelectDatabase(int kind) {
    if (!chooser_) throw Error(Win1252("Não há como escolher o banco de dados: a janela de seleção não está disponível."));
    std::vector<const TDatabaseInfo*> entries;
    std::vector<std::string> descriptions;
    for (const auto& company : companies_)
        for (const TDatabaseInfo* database : FindDatabases(*company, kind, 0)) {
            entries.push_back(database);
            descriptions.push_back(database->Description);
        }
    // entries and descriptions share indexes, so the returned index maps straight back to a
    // database; -1 asks for no initial selection when nothing matched.
    const DatabaseChooser::Choice choice = chooser_->Choose(descriptions, entries.empty() ? -1 : 0);
    if (choice.result == DialogResult::Ok) {
        if (choice.index < 0 || choice.index >= static_cast<int>(entries.size()))
            throw Error("Nenhum banco de dados foi selecionado.");
        selectedDatabase_ = entries[static_cast<std::size_t>(choice.index)];
    }
    return choice.result;
}

} // namespace fat::directory
