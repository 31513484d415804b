#pragma once
// The writing statements of a save as a connection's statement observer sees them: stamps of
// invoices and inserts into the buffers' tables, sent one row a statement or gathered, many rows
// at once, in an "execute block".
#include "platform/core/Value.h"

#include <cstdint>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fat::test {

struct SaveStatement {
    std::string kind;      // "stamp", the table an insert fills, or "" for any other statement
    std::int64_t rows = 0; // stamps or inserted rows the statement carries
};

namespace detail {

// The statements of a block's body holding `part` that run with these input values: a statement
// of a padded run ("if (::N2 >= 3) then begin ... end") runs only when its run is that long.
inline std::int64_t RunningStatements(const std::string& text, const std::vector<Value>& params, const std::string& part) {
    const auto body = text.find(") as declare");
    std::map<std::string, std::size_t> position; // the inputs in the order of their values
    for (auto at = text.find("= :"); at < body; at = text.find("= :", at + 3)) {
        const auto name = at + 3, end = text.find_first_of(",)", name);
        position.emplace(text.substr(name, end - name), position.size());
    }
    std::int64_t n = 0;
    std::istringstream lines(text.substr(body == std::string::npos ? 0 : body));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(part) == std::string::npos) continue;
        if (line.rfind("if (::", 0) == 0) {
            std::istringstream guard(line.substr(6));
            std::string name, op;
            std::int64_t length = 0;
            guard >> name >> op >> length;
            const auto found = position.find(name);
            if (found == position.end() || found->second >= params.size()) throw std::runtime_error("guard " + name);
            if (params[found->second].asInteger() < length) continue;
        }
        ++n;
    }
    return n;
}

} // namespace detail

inline SaveStatement KindOf(const std::string& sqlText, const std::vector<Value>& params) {
    static const std::string stamp = "update \"NOTASAI\" set \"DTGERACONT_NS\"", insert = "insert into \"";
    const bool block = sqlText.rfind("execute block", 0) == 0;
    if (!block) {
        if (sqlText.rfind(stamp, 0) == 0) return {"stamp", 1};
        if (sqlText.rfind(insert, 0) == 0)
            return {sqlText.substr(insert.size(), sqlText.find('"', insert.size()) - insert.size()), 1};
        return {};
    }
    if (const auto at = sqlText.find(insert); at != std::string::npos) {
        const auto name = at + insert.size();
        const std::string table = sqlText.substr(name, sqlText.find('"', name) - name);
        return {table, detail::RunningStatements(sqlText, params, insert + table + "\"")};
    }
    if (const std::int64_t n = detail::RunningStatements(sqlText, params, stamp)) return {"stamp", n};
    return {};
}

} // namespace fat::test
