#include "platform/data/BlockWriter.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/sql/DatabaseError.h"
#include "platform/sql/Query.h"

#include <algorithm>

namespace fat::data {
namespace {

// Inputs a block may declare: the engine's descriptor of them counts in 16 bits, and a text of
// thousands of declarations takes the server a while to compile.
constexpr std::size_t MaxValues = 12000;

std::string Input(std::size_t n) { return "A" + std::to_string(n); }

constexpr long ArithmeticError = 335544321L; // isc_arith_except, which "1 / 0" raises

} // namespace

BlockWriter::BlockWriter(sql::Connection& connection, std::string table)
    : connection_(connection), table_(UpperCase(table)) {}

BlockWriter::~BlockWriter() = default;

std::size_t BlockWriter::Capacity(std::size_t valuesPerStatement) {
    if (valuesPerStatement == 0) return MaxStatements;
    return std::clamp<std::size_t>(MaxValues / valuesPerStatement, 1, MaxStatements);
}

namespace {

// Lengths a run of like statements is padded to (1, 2, 3, 4, 6, 8, 12, 16, 24, ...), so that
// blocks of nearby lengths share one text, compiled once per attachment.
std::size_t SizeClass(std::size_t n) {
    std::size_t c = 1;
    while (c < n) c = c < 4 ? c + 1 : (c & (c - 1)) == 0 ? c + c / 2 : c / 3 * 4;
    return c;
}

bool SameShape(const BlockStatement& a, const BlockStatement& b) {
    if (a.kind != b.kind || a.table != b.table || a.oneRow != b.oneRow || a.columns != b.columns ||
        a.where.size() != b.where.size())
        return false;
    for (std::size_t i = 0; i < a.where.size(); ++i)
        if (a.where[i].column != b.where[i].column || a.where[i].isNull != b.where[i].isNull) return false;
    return true;
}

} // namespace

// Consecutive statements of one shape, each run padded to its size class as far as the block's
// limits allow.
std::vector<BlockWriter::Series> BlockWriter::Runs(std::span<const BlockStatement> statements) {
    std::vector<Series> runs;
    std::size_t references = 0, values = 0;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        references += References(statements[i]);
        values += statements[i].values.size();
        if (!runs.empty() && SameShape(statements[runs.back().first], statements[i]))
            ++runs.back().count;
        else
            runs.push_back({i, 1, 1});
    }
    for (Series& run : runs) {
        const BlockStatement& like = statements[run.first];
        const auto fits = [&](std::size_t padded) {
            const std::size_t extra = padded - run.count;
            return references + extra * References(like) <= MaxStatements &&
                   values + extra * like.values.size() + 1 <= MaxValues;
        };
        run.padded = SizeClass(run.count);
        while (run.padded > run.count && !fits(run.padded)) --run.padded;
        references += (run.padded - run.count) * References(like);
        values += (run.padded - run.count) * like.values.size() + (run.padded > 1 ? 1 : 0);
    }
    return runs;
}

// execute block (A1 type of column "T"."C" = :A1, ..., N2 integer = :N2, ...) as
//   declare variable FALHA integer; begin
//   insert into "T" ("C", ...) values (::A1, ...);
//   if (::N2 >= 2) then begin update "T" set "C" = ::A7 where "K" = ::A8; if (row_count <> 1) then FALHA = 1 / 0; end
// end
// ("::" keeps a variable of the body from being taken for a parameter of the statement.) A run
// padded past its length carries its length as an input (N<run>), and its statements after the
// first run only within it. An update or a delete that did not touch exactly one row fails the
// block with a division by zero: no exception of our own may be declared in the ERP's database,
// and any failure undoes the block.
std::string BlockWriter::Text(std::span<const BlockStatement> statements, const std::vector<Series>& runs) const {
    std::string inputs, body;
    std::size_t n = 0;
    const auto declare = [&](const std::string& name, const std::string& type) {
        inputs += (inputs.empty() ? "" : ", ") + name + " " + type + " = :" + name;
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const BlockStatement& st = statements[runs[r].first];
        const std::string table = QuotedName(st.table.empty() ? table_ : UpperCase(st.table));
        const std::string length = "N" + std::to_string(r + 1);
        const auto input = [&](const std::string& column) {
            const std::string name = Input(++n);
            declare(name, "type of column " + table + "." + QuotedName(column));
            return "::" + name;
        };
        const auto where = [&] {
            std::string text;
            for (std::size_t i = 0; i < st.where.size(); ++i) {
                text += (i == 0 ? " where " : " and ") + QuotedName(st.where[i].column);
                text += st.where[i].isNull ? " is null" : " = " + input(st.where[i].column);
            }
            return text;
        };
        if (runs[r].padded > 1) declare(length, "integer");
        for (std::size_t j = 1; j <= runs[r].padded; ++j) {
            std::string statement;
            switch (st.kind) {
            case ChangeKind::Insert: {
                std::string names, values;
                for (std::size_t i = 0; i < st.columns.size(); ++i) {
                    names += (i ? ", " : "") + QuotedName(st.columns[i]);
                    values += (i ? ", " : "") + input(st.columns[i]);
                }
                statement = "insert into " + table + " (" + names + ") values (" + values + ");";
                break;
            }
            case ChangeKind::Update:
                statement = "update " + table + " set ";
                for (std::size_t i = 0; i < st.columns.size(); ++i)
                    statement += (i ? ", " : "") + QuotedName(st.columns[i]) + " = " + input(st.columns[i]);
                statement += where() + ";";
                break;
            case ChangeKind::Delete:
                statement = "delete from " + table + where() + ";";
                break;
            }
            if (st.oneRow && st.kind != ChangeKind::Insert) statement += " if (row_count <> 1) then FALHA = 1 / 0;";
            body += j > 1 ? "if (::" + length + " >= " + std::to_string(j) + ") then begin " + statement + " end\n"
                          : statement + "\n";
        }
    }
    return "execute block (" + inputs + ") as declare variable FALHA integer; begin\n" + body + "end";
}

void BlockWriter::Run(std::span<const BlockStatement> statements) {
    if (statements.empty()) return;
    const std::vector<Series> runs = Runs(statements);
    const std::string text = Text(statements, runs);
    std::unique_ptr<sql::Query>& slot = prepared_[text];
    if (!slot) {
        slot = std::make_unique<sql::Query>(connection_);
        slot->setSql(text);
    }
    sql::Query& block = *slot;
    std::vector<sql::Param>& inputs = block.params();
    std::size_t k = 0;
    const auto bind = [&](const Value& v) {
        if (k >= inputs.size()) throw Error("block of table '" + table_ + "': more values than inputs");
        inputs[k++].setValue(v);
    };
    for (const Series& run : runs) {
        if (run.padded > 1) bind(Value::fromInteger(static_cast<std::int64_t>(run.count)));
        for (std::size_t j = 0; j < run.padded; ++j) {
            const BlockStatement& st = statements[run.first + std::min(j, run.count - 1)];
            for (const Value* v : st.values) bind(j < run.count ? *v : Value()); // padding: nulls, never run
        }
    }
    if (k != inputs.size()) throw Error("block of table '" + table_ + "': fewer values than inputs");
    block.run();
}

bool BlockWriter::RowCountFailed(const Error& failure) {
    const auto* database = dynamic_cast<const sql::DatabaseError*>(&failure);
    return database && database->gdsCode() == ArithmeticError;
}

} // namespace fat::data
