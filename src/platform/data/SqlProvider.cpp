#include "platform/data/SqlProvider.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/data/BlockWriter.h"
#include "platform/data/SqlStatements.h"
#include "platform/sql/Connection.h"
#include "platform/sql/DatabaseError.h"
#include "platform/sql/Query.h"
#include "platform/sql/Transaction.h"

#include <map>
#include <optional>
#include <set>

namespace fat::data {

// One prepared query per text, with its parameters in the order the values come (:P1 ..., then
// :K1 ...; a null key has none), found once when the text is first used.
struct SqlProvider::PlanStatement {
    std::unique_ptr<sql::Query> query;
    std::vector<sql::Param*> set;
    std::vector<sql::Param*> keys;
};

struct SqlProvider::Plan {
    std::string table;
    std::vector<std::string> column;    // per delta field: its column in the table, "" when none
    std::vector<bool> matchable;        // per delta field: usable to find a row (not a blob)
    std::vector<std::size_t> key;       // delta fields of the primary key; empty: the table has none
    std::vector<std::size_t> tableOrder; // delta fields that are columns, in the table's order
    std::map<std::string, PlanStatement> statements;
    PlanStatement* insert = nullptr; // every insert of an apply sends the same columns
    std::unique_ptr<BlockWriter> blocks;
    std::unique_ptr<sql::Transaction> ownTransaction;
};

SqlProvider::SqlProvider(sql::Query& query) : query_(&query) {}

SqlProvider::~SqlProvider() = default;

// --- Fetch ----------------------------------------------------------------------------------

ProviderData SqlProvider::fetch() {
    struct Closer {
        sql::Query& q;
        ~Closer() {
            try {
                q.close();
            } catch (...) {
            }
        }
    };
    query_->close();
    query_->open();
    Closer closer{*query_};
    columns_ = query_->columns();
    ProviderData data;
    for (const auto& c : columns_) data.fields.push_back(FieldDef::fromColumn(c));
    for (; !query_->eof(); query_->next()) data.rows.push_back(query_->row());
    return data;
}

std::vector<FieldDef> SqlProvider::describe() {
    query_->prepare();
    columns_ = query_->columns();
    std::vector<FieldDef> fields;
    for (const auto& c : columns_) fields.push_back(FieldDef::fromColumn(c));
    return fields;
}

// --- Apply ----------------------------------------------------------------------------------

namespace {

// An update or a delete that did not touch exactly the one row it was meant for.
Error RowCountError(ChangeKind kind, const std::string& table, std::int64_t rows) {
    if (rows == 0)
        return Error("Record not found or changed by another user (" + std::string(ChangeKindName(kind)) + " of table '" +
                     table + "')");
    return Error("The " + std::string(ChangeKindName(kind)) + " of one row changed " + std::to_string(rows) +
                 " rows of table '" + table + "'");
}

const sql::ColumnInfo* ColumnNamed(const std::vector<sql::ColumnInfo>& columns, const std::string& name) {
    const std::string wanted = UpperCase(name);
    for (const auto& c : columns)
        if (UpperCase(c.name) == wanted) return &c;
    return nullptr;
}

} // namespace

std::string SqlProvider::decideTable(const Delta& delta) const {
    std::set<std::string> relations;
    for (const auto& f : delta.fields)
        if (const sql::ColumnInfo* c = ColumnNamed(columns_, f.name); c && !c->relation.empty())
            relations.insert(c->relation);
    if (relations.size() == 1) return *relations.begin();
    std::string names;
    for (const auto& r : relations) names += (names.empty() ? "" : ", ") + r;
    throw Error("Cannot apply the changes: " +
                (relations.empty() ? std::string("no field of the data comes from a table")
                                   : "the fields come from several tables (" + names + ")") +
                "; the table to update must be named");
}

void SqlProvider::beginApply(const Delta& delta) {
    sql::Connection& connection = query_->connection();
    if (columns_.empty()) {
        query_->prepare();
        columns_ = query_->columns();
    }
    auto plan = std::make_unique<Plan>();
    plan->table = updateTable_.empty() ? decideTable(delta) : UpperCase(updateTable_);
    const std::vector<sql::ColumnInfo> tableColumns = connection.tableColumns(plan->table);
    if (tableColumns.empty()) throw Error("Cannot apply the changes: table '" + plan->table + "' not found");

    for (const auto& f : delta.fields) {
        // A field is a column of the table when the query read it from that table, or, for a
        // field the query does not have, when the table has a column of its name.
        std::string name;
        if (const sql::ColumnInfo* c = ColumnNamed(columns_, f.name)) {
            if (c->relation == plan->table) name = c->origin.empty() ? c->name : c->origin;
        } else {
            name = f.name;
        }
        const sql::ColumnInfo* tc = name.empty() ? nullptr : ColumnNamed(tableColumns, name);
        plan->column.push_back(tc ? tc->name : std::string());
        plan->matchable.push_back(tc && tc->type != DataType::Blob && tc->type != DataType::Memo);
    }
    for (const auto& tc : tableColumns)
        for (std::size_t i = 0; i < plan->column.size(); ++i)
            if (plan->column[i] == tc.name) plan->tableOrder.push_back(i);

    for (const auto& keyColumn : connection.primaryKey(plan->table)) {
        std::size_t found = plan->column.size();
        for (std::size_t i = 0; i < plan->column.size(); ++i)
            if (plan->column[i] == keyColumn) found = i;
        if (found == plan->column.size())
            throw Error("Cannot apply the changes: key column '" + keyColumn + "' of table '" + plan->table +
                        "' is not among the fields of the data");
        plan->key.push_back(found);
    }
    if (!connection.inTransaction()) plan->ownTransaction = std::make_unique<sql::Transaction>(connection);
    plan_ = std::move(plan);
}

SqlProvider::PlanStatement& SqlProvider::statementFor(const std::string& text, const std::vector<const Value*>& set,
                                                      const std::vector<const Value*>& keys) {
    PlanStatement& slot = plan_->statements[text];
    if (!slot.query) {
        PlanStatement made;
        made.query = std::make_unique<sql::Query>(query_->connection());
        made.query->setSql(text);
        for (std::size_t i = 0; i < set.size(); ++i)
            made.set.push_back(&made.query->paramByName("P" + std::to_string(i + 1)));
        for (std::size_t i = 0; i < keys.size(); ++i)
            made.keys.push_back(keys[i] ? &made.query->paramByName("K" + std::to_string(i + 1)) : nullptr);
        slot = std::move(made);
    }
    return slot;
}

std::int64_t SqlProvider::run(PlanStatement& statement, const std::vector<const Value*>& set,
                              const std::vector<const Value*>& keys) {
    for (std::size_t i = 0; i < set.size(); ++i) statement.set[i]->setValue(*set[i]);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i]) statement.keys[i]->setValue(*keys[i]);
    return statement.query->execSql();
}

// The statement that makes one change: its kind, the columns it writes, how it finds its row,
// and the values (written ones, then the non-null ones that find the row). A change of no column
// of the table needs no statement (kind Insert with no columns and no values is never made).
std::optional<BlockStatement> SqlProvider::statementOf(const RowChange& change) const {
    const Plan& plan = *plan_;
    BlockStatement st;
    st.kind = change.kind;
    if (change.kind == ChangeKind::Insert) {
        for (std::size_t i = 0; i < plan.column.size(); ++i)
            if (!plan.column[i].empty()) {
                st.columns.push_back(plan.column[i]);
                st.values.push_back(&change.values[i]);
            }
        return st;
    }
    if (change.kind == ChangeKind::Update) {
        for (std::size_t i = 0; i < plan.column.size(); ++i) {
            if (plan.column[i].empty() || i >= change.changed.size() || !change.changed[i]) continue;
            st.columns.push_back(plan.column[i]);
            st.values.push_back(&change.values[i]);
        }
        if (st.columns.empty()) return std::nullopt; // only values that are no columns of the table changed
    }
    // The row as it is stored: by its key, or by every value that can be compared.
    const auto match = [&](std::size_t i) {
        const Value& v = change.original[i];
        st.where.push_back({plan.column[i], v.isNull()});
        if (!v.isNull()) st.values.push_back(&v);
    };
    if (!plan.key.empty()) {
        for (std::size_t i : plan.key) match(i);
    } else {
        for (std::size_t i = 0; i < plan.column.size(); ++i)
            if (plan.matchable[i]) match(i);
    }
    if (st.where.empty()) throw Error("Cannot find the row to " + std::string(ChangeKindName(change.kind)) +
                                      " in table '" + plan.table + "': it has no column to compare");
    return st;
}

void SqlProvider::applyChange(const Delta& delta, const RowChange& change) {
    (void)delta;
    Plan& plan = *plan_;
    const std::optional<BlockStatement> st = statementOf(change);
    if (!st) return;
    const std::size_t written = st->kind == ChangeKind::Delete ? 0 : st->columns.size();
    const std::vector<const Value*> set(st->values.begin(), st->values.begin() + static_cast<std::ptrdiff_t>(written));
    std::vector<const Value*> keys; // a null key value takes no parameter, but keeps its place
    for (std::size_t i = 0, v = written; i < st->where.size(); ++i)
        keys.push_back(st->where[i].isNull ? nullptr : st->values[v++]);

    if (change.kind == ChangeKind::Insert) {
        if (!plan.insert) plan.insert = &statementFor(InsertStatement(plan.table, st->columns), set, {});
        run(*plan.insert, set, {});
        return;
    }
    const std::string text = change.kind == ChangeKind::Update ? UpdateStatement(plan.table, st->columns, st->where)
                                                               : DeleteStatement(plan.table, st->where);
    const std::int64_t rows = run(statementFor(text, set, keys), set, keys);
    if (rows != 1) throw RowCountError(change.kind, plan.table, rows);
}

std::size_t SqlProvider::blockSize(const Delta& delta) {
    (void)delta;
    if (!query_->connection().fewCalls()) return 1;
    std::size_t columns = 0;
    for (const auto& c : plan_->column) columns += c.empty() ? 0 : 1;
    // An update or a delete by every stored value sends as many values as an insert.
    return BlockWriter::Capacity(columns);
}

Provider::BlockOutcome SqlProvider::applyBlock(const Delta& delta, std::span<const RowChange> changes) {
    (void)delta;
    std::vector<BlockStatement> statements;
    std::size_t usable = changes.size();
    std::size_t references = 0;
    bool full = false;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        std::optional<BlockStatement> st;
        try {
            st = statementOf(changes[i]);
        } catch (const Error&) {
            usable = i; // this change goes alone, which raises its error
            break;
        }
        if (!st) continue;
        if (references + BlockWriter::References(*st) > BlockWriter::MaxStatements) {
            usable = i; // a block of its own holds it
            full = true;
            break;
        }
        references += BlockWriter::References(*st);
        statements.push_back(std::move(*st));
    }
    if (!plan_->blocks) plan_->blocks = std::make_unique<BlockWriter>(query_->connection(), plan_->table);
    if (pending_) statements.insert(statements.begin(), pending_->bound());
    try {
        plan_->blocks->Run(statements);
    } catch (const Error&) {
        try {
            sendAlone(); // the rows go again one at a time after it
        } catch (const Error&) {
            pendingFailed_ = true; // its own failure, which no row shares: the apply ends
            throw;
        }
        throw;
    }
    pending_.reset();
    return {usable, full};
}

void SqlProvider::sendWithNextApply(BlockStatement statement, std::vector<Value> values) {
    pending_ = Pending{std::move(statement), std::move(values)};
}

void SqlProvider::sendAlone() {
    if (!pending_) return;
    Pending pending = std::move(*pending_);
    pending_.reset();
    BlockWriter(query_->connection(), pending.statement.table).Run({&pending.bound(), 1});
}

// A block lost with its connection, or the failure of the statement sent with it, is not the
// fault of any of its rows.
bool SqlProvider::retryAlone(const Error& failure) {
    if (pendingFailed_) {
        pendingFailed_ = false;
        return false;
    }
    const auto* database = dynamic_cast<const sql::DatabaseError*>(&failure);
    return !(database && database->connectionLost());
}

void SqlProvider::finishApply() {
    plan_->statements.clear();
    plan_->blocks.reset();
    if (plan_->ownTransaction) plan_->ownTransaction->commit();
    plan_.reset();
}

void SqlProvider::abortApply() noexcept {
    // A statement meant to go with the apply fails with it: the caller's work is undone whole.
    pending_.reset();
    if (!plan_) return;
    plan_->statements.clear();
    plan_->blocks.reset();
    plan_.reset(); // an own transaction rolls back as it goes
}

std::vector<std::size_t> SqlProvider::errorFieldOrder(const Delta& delta) {
    if (!plan_) return Provider::errorFieldOrder(delta);
    return plan_->tableOrder;
}

} // namespace fat::data
