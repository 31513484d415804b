#include "platform/data/BlockWriter.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/sql/Query.h"

#include <algorithm>

namespace fat::data {
namespace {

// Inputs a block may declare: the engine's descriptor of them counts in 16 bits, and a text of
// thousands of declarations takes the server a while to compile.
constexpr std::size_t MaxValues = 12000;

std::string Input(std::size_t n) { return "A" + std::to_string(n); }

} // namespace

BlockWriter::BlockWriter(sql::Connection& connection, std::string table)
    : connection_(connection), table_(UpperCase(table)) {}

BlockWriter::~BlockWriter() = default;

std::size_t BlockWriter::Capacity(std::size_t valuesPerStatement) {
    if (valuesPerStatement == 0) return MaxStatements;
    return std::clamp<std::size_t>(MaxValues / valuesPerStatement, 1, MaxStatements);
}

// execute block (A1 type of column "T"."C" = :A1, ...) as declare variable FALHA integer; begin
//   insert into "T" ("C", ...) values (:A1, ...);
//   update "T" set "C" = :A7 where "K" = :A8; if (row_count <> 1) then FALHA = 1 / 0;
// end
// ("::" keeps a variable of the body from being taken for a parameter of the statement.) An
// update or a delete that did not touch exactly one row fails the block with a division by zero:
// no exception of our own may be declared in the ERP's database, and any failure undoes the block.
std::string BlockWriter::Text(std::span<const BlockStatement> statements) const {
    std::string inputs, body, table;
    std::size_t n = 0;
    const auto input = [&](const std::string& column) {
        const std::string name = Input(++n);
        inputs += (n == 1 ? "" : ", ") + name + " type of column " + table + "." + QuotedName(column) + " = :" + name;
        return "::" + name;
    };
    const auto where = [&](const std::vector<WhereColumn>& columns) {
        std::string text;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            text += (i == 0 ? " where " : " and ") + QuotedName(columns[i].column);
            text += columns[i].isNull ? " is null" : " = " + input(columns[i].column);
        }
        return text;
    };
    for (const BlockStatement& st : statements) {
        table = QuotedName(st.table.empty() ? table_ : UpperCase(st.table));
        const std::string check = st.oneRow ? "; if (row_count <> 1) then FALHA = 1 / 0;" : ";";
        switch (st.kind) {
        case ChangeKind::Insert: {
            std::string names, values;
            for (std::size_t i = 0; i < st.columns.size(); ++i) {
                names += (i ? ", " : "") + QuotedName(st.columns[i]);
                values += (i ? ", " : "") + input(st.columns[i]);
            }
            body += "insert into " + table + " (" + names + ") values (" + values + ");";
            break;
        }
        case ChangeKind::Update: {
            body += "update " + table + " set ";
            for (std::size_t i = 0; i < st.columns.size(); ++i)
                body += (i ? ", " : "") + QuotedName(st.columns[i]) + " = " + input(st.columns[i]);
            body += where(st.where) + check;
            break;
        }
        case ChangeKind::Delete:
            body += "delete from " + table + where(st.where) + check;
            break;
        }
        body += "\n";
    }
    return "execute block (" + inputs + ") as declare variable FALHA integer; begin\n" + body + "end";
}

void BlockWriter::Run(std::span<const BlockStatement> statements) {
    if (statements.empty()) return;
    const std::string text = Text(statements);
    std::unique_ptr<sql::Query>& slot = prepared_[text];
    if (!slot) {
        slot = std::make_unique<sql::Query>(connection_);
        slot->setSql(text);
    }
    sql::Query& block = *slot;
    std::vector<sql::Param>& inputs = block.params();
    std::size_t k = 0;
    for (const BlockStatement& st : statements)
        for (const Value* v : st.values) {
            if (k >= inputs.size()) throw Error("block of table '" + table_ + "': more values than columns");
            inputs[k++].setValue(*v);
        }
    if (k != inputs.size()) throw Error("block of table '" + table_ + "': fewer values than columns");
    block.run();
}

} // namespace fat::data
