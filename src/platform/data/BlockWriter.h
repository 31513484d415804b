#pragma once
#include "platform/core/Errors.h"
#include "platform/data/Delta.h"
#include "platform/data/SqlStatements.h"

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fat::sql {
class Connection;
class Query;
} // namespace fat::sql

namespace fat::data {

// One statement of a block: an insert of `columns`, an update of `columns` of the rows `where`
// finds, or a delete of them. `values` are the written columns' values, then those of the
// non-null `where` columns, in order. `table`: another table than the writer's; `oneRow`: an
// update or a delete must touch exactly one row.
struct BlockStatement {
    ChangeKind kind = ChangeKind::Insert;
    std::vector<std::string> columns;
    std::vector<WhereColumn> where;
    std::vector<const Value*> values;
    std::string table;
    bool oneRow = true;
};

// Writes many rows of one table in one call to the server: the statements go as one EXECUTE
// BLOCK, whose inputs are declared with the types of the columns they are written to, so that
// every value is converted exactly as the statement on its own would convert it. The engine runs
// a block as one statement: when it fails, nothing of it remains.
//
// A block's text is prepared once and kept for as long as the writer lives: the full blocks of
// a large write all share one text. Runs of like statements are padded to a few lengths, so that
// blocks of nearby sizes share a text too (a text is compiled at its first use on an attachment,
// which over a network costs a round trip and always costs the engine's work).
class BlockWriter {
public:
    // Statements a block may hold: the engine allows 255 table references in one statement; an
    // insert takes one, an update or a delete two.
    static constexpr std::size_t MaxStatements = 250;
    static std::size_t References(const BlockStatement& statement) {
        return statement.kind == ChangeKind::Insert ? 1 : 2;
    }

    BlockWriter(sql::Connection& connection, std::string table);
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    const std::string& table() const { return table_; }
    // How many inserts of `valuesPerStatement` values one block takes (at least one); half as many
    // updates or deletes.
    static std::size_t Capacity(std::size_t valuesPerStatement);

    // Runs the statements, in order, as one block, in one call. An update or a delete must touch
    // exactly one row. Raises when the block failed (the database's error, or a division by zero
    // for a row count other than one): nothing of it then remains.
    void Run(std::span<const BlockStatement> statements);
    // Whether a block failed the way its row-count check fails it (an arithmetic error): some
    // update or delete touched no row or several; the database's other errors are its own.
    static bool RowCountFailed(const Error& failure);

private:
    sql::Connection& connection_;
    std::string table_;
    std::map<std::string, std::unique_ptr<sql::Query>> prepared_; // by block text

    // Statements [first, first + count) of one shape, written `padded` times in the text.
    struct Series {
        std::size_t first, count, padded;
    };
    static std::vector<Series> Runs(std::span<const BlockStatement> statements);
    std::string Text(std::span<const BlockStatement> statements, const std::vector<Series>& runs) const;
};

} // namespace fat::data
