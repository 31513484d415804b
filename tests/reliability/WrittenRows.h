#pragma once
// Every row a save wrote, column by column, to compare two saves whole: the copies, order links,
// receivables and item copies under the derived branches, and the stamps of the invoices.
#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace fat::test {

// Each row as "TABLE|COLUMN=value|…" (null as "null"), sorted. ID_DP is left out: a generator
// numbers the receivables, and a save rolled back has spent numbers all the same. Read in a
// transaction of its own, committed at once.
inline std::vector<std::string> WrittenRows(sql::Connection& connection) {
    static const char* const selects[] = {
        "select * from NOTASAI where FILIAL_NS >= 100",
        "select * from NOTASAI_PEDVEND where FILIAL_NP >= 100",
        "select * from DUPLICATAS where FILIAL_DP >= 100",
        "select * from ITENSNS where FILIAL_SA >= 100",
        "select 'STAMP' as T, FILIAL_NS, DOCTO_NS, SERIE_NS, DTGERACONT_NS from NOTASAI"
        " where FILIAL_NS <= 90 and DTGERACONT_NS is not null",
    };
    std::vector<std::string> rows;
    connection.startTransaction();
    for (const char* select : selects) {
        sql::Query q(connection);
        q.setSql(select);
        for (q.open(); !q.eof(); q.next()) {
            std::string row = q.columns().at(0).relation;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const std::string& name = q.columns()[static_cast<std::size_t>(i)].name;
                if (name == "ID_DP") continue;
                row += "|" + name + "=" + (q.field(i).isNull() ? std::string("null") : q.field(i).asString());
            }
            rows.push_back(std::move(row));
        }
    }
    connection.commit();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Where two lists of rows part: "" when they are equal, else their sizes and the first row that
// one holds and the other does not.
inline std::string RowsDiffer(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a == b) return "";
    std::string r = std::to_string(a.size()) + " rows against " + std::to_string(b.size());
    std::vector<std::string> onlyA, onlyB;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
    if (!onlyA.empty()) r += "; only in the first: " + onlyA.front();
    if (!onlyB.empty()) r += "; only in the second: " + onlyB.front();
    return r;
}

// The receivables' identifiers: each one distinct, and as many as the receivables written.
inline std::vector<std::int64_t> ReceivableIds(sql::Connection& connection) {
    std::vector<std::int64_t> ids;
    connection.startTransaction();
    {
        sql::Query q(connection);
        q.setSql("select ID_DP from DUPLICATAS where FILIAL_DP >= 100 order by ID_DP");
        for (q.open(); !q.eof(); q.next()) ids.push_back(q.field(0).asInteger());
    }
    connection.commit();
    return ids;
}

} // namespace fat::test
