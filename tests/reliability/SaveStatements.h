#pragma once
// The writing statements of a save as a connection's statement observer sees them: stamps of
// invoices and inserts into the buffers' tables, sent one row a statement or gathered, many rows
// at once, in an "execute block".
#include <cstdint>
#include <string>

namespace fat::test {

struct SaveStatement {
    std::string kind;      // "stamp", the table an insert fills, or "" for any other statement
    std::int64_t rows = 0; // stamps or inserted rows the statement carries
};

namespace detail {
inline std::int64_t Occurrences(const std::string& text, const std::string& part) {
    std::int64_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}
} // namespace detail

inline SaveStatement KindOf(const std::string& sqlText) {
    static const std::string stamp = "update NOTASAI", insert = "insert into \"";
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
        return {table, detail::Occurrences(sqlText, insert + table + "\"")};
    }
    // A stamp in a block names the table and its column quoted or not.
    if (const std::int64_t n = detail::Occurrences(sqlText, "update \"NOTASAI\" set \"DTGERACONT_NS\"") +
                               detail::Occurrences(sqlText, "update NOTASAI set DTGERACONT_NS"))
        return {"stamp", n};
    return {};
}

} // namespace fat::test
