/*
 * Attaches to a Firebird database through the client library and keeps the state the queries
 * share. open() builds the attachment parameters and the transaction parameters from the
 * "Name=Value" lines; later statements take dbHandle() and currentTransaction(), which start the
 * connection's own transaction lazily, and autoCommit() ends it. Prepared statements are handed
 * out and taken back by text, kept up to a limit and evicted by age of release. Table columns and
 * primary keys read from the system tables are cached until the next explicit transaction or
 * immediate statement. close() frees cached statements before detaching and bumps the generation
 * so older statements are refused.
 */
#include "platform/sql/Connection.h"

#include "platform/sql/DatabaseError.h"
#include "platform/sql/IscStatus.h"
#include "platform/sql/PreparedStatement.h"
#include "platform/sql/Query.h"
#include "platform/sql/Route.h"
#include "platform/sql/StatementText.h"
#include "platform/core/Format.h"

#include <ibase.h>

namespace fat::sql {
namespace {

// The transaction parameters the settings ask for: read committed (seeing the latest committed
// version) or snapshot; waiting on locks or failing at once.
std::string TransactionParameters(const std::string& isolation, const std::string& wait) {
    // The text starts with the version and write access. Any isolation other than REPEATABLEREAD
    // (an empty one included) gives read committed, and any wait value other than FALSE waits.
    // Example: "RepeatableRead" with "False" yields four bytes: version3, write, concurrency,
    // nowait.
    std::string tpb{static_cast<char>(isc_tpb_version3), static_cast<char>(isc_tpb_write)};
    if (UpperCase(isolation) == "REPEATABLEREAD") {
        tpb += static_cast<char>(isc_tpb_concurrency);
    } else {
        tpb += static_cast<char>(isc_tpb_read_committed);
        tpb += static_cast<char>(isc_tpb_rec_version);
    }
    tpb += static_cast<char>(UpperCase(wait) == "FALSE" ? isc_tpb_nowait : isc_tpb_wait);
    return tpb;
}

// The value of the first line whose name ends with `suffix` ("DevartInterBase TransIsolation").
std::string ParamEndingWith(const std::vector<std::string>& lines, const std::string& suffix) {
    // The suffix must sit directly before the '='; the eq < size check keeps eq - wanted.size()
    // from wrapping around. Example: "X TransIsolation=RepeatableRead" has eq 16, substr(2, 14) is
    // "TRANSISOLATION", so it returns "RepeatableRead".
    const std::string wanted = UpperCase(suffix);
    for (const auto& line : lines) {
        const auto eq = line.find('=');
        if (eq == std::string::npos || eq < wanted.size()) continue;
        if (UpperCase(line.substr(eq - wanted.size(), wanted.size())) == wanted) return line.substr(eq + 1);
    }
    return {};
}

// Each item is tag, one length byte, then the bytes; a value the length byte cannot hold is
// refused rather than cut.
void AddDpbText(std::string& dpb, char item, const std::string& value) {
    if (value.size() > 255) throw DatabaseError("connection parameter too long");
    dpb += item;
    dpb += static_cast<char>(value.size());
    dpb += value;
}

// Upper bound on released statements kept in statementCache_.
constexpr std::size_t StatementCacheLimit = 512;

} // namespace

Connection::Connection() = default;

Connection::~Connection() {
    // Errors are swallowed because a throwing destructor would terminate the program.
    try { close(); } catch (...) {}
}

// Only the first '=' splits the line, so a value may itself contain '='; the whole name must
// match.
std::string Connection::param(const std::string& name) const {
    const std::string wanted = UpperCase(name);
    for (const auto& line : params_) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && UpperCase(line.substr(0, eq)) == wanted) return line.substr(eq + 1);
    }
    return {};
}

// A second open() on an attached connection changes nothing, so parameter changes need close()
// first. db_ is set only after CheckStatus passes, so a failed attach leaves the connection
// closed.
void Connection::open() {
    if (connected()) return;
    std::string dpb(1, static_cast<char>(isc_dpb_version1));
    AddDpbText(dpb, isc_dpb_user_name, param("User_Name"));
    AddDpbText(dpb, isc_dpb_password, param("Password"));
    AddDpbText(dpb, isc_dpb_lc_ctype, "WIN1252");
    const std::string location = param("Database");
    tpb_ = TransactionParameters(ParamEndingWith(params_, "TransIsolation"), param("WaitOnLocks"));
    exactDecimals_ = UpperCase(param("EnableBCD")) != "FALSE";
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_attach_database(status, 0, location.c_str(), &db, static_cast<short>(dpb.size()), dpb.data());
    CheckStatus(status);
    db_ = db;
}

bool Connection::connected() const { return db_ != 0; }

// An explicit setFewCalls value overrides the route of the location.
bool Connection::fewCalls() const {
    if (fewCalls_) return *fewCalls_;
    return RouteIsRemote(param("Database"));
}

void Connection::dropStatements() {
    cacheAge_.clear();
    statementCache_.clear(); // frees the handles while the attachment is alive
    forgetTables();
}

void Connection::forgetTables() {
    columnsCache_.clear();
    keyCache_.clear();
}

// The status of these calls is not checked, so close() does not throw on them. The explicit
// transaction is rolled back and the connection's own is committed, and the generation bump makes
// releaseStatement drop statements still held by queries.
void Connection::close() {
    if (!connected()) return;
    ISC_STATUS_ARRAY status;
    dropStatements();
    if (explicitTx_) isc_rollback_transaction(status, &explicitTx_);
    if (autoTx_) isc_commit_transaction(status, &autoTx_);
    explicitTx_ = autoTx_ = 0;
    openCursors_ = 0;
    ++generation_;
    isc_detach_database(status, &db_);
    db_ = 0;
}

unsigned int* Connection::dbHandle() {
    if (!connected()) throw DatabaseError("the database connection is not open");
    return &db_;
}

void Connection::startAutoTransaction() {
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &autoTx_, 1, dbHandle(), static_cast<unsigned short>(tpb_.size()),
                          tpb_.data());
    CheckStatus(status);
}

// The connection's own transaction starts on the first statement that needs it, with tpb_ from
// open().
unsigned int* Connection::currentTransaction() {
    if (explicitTx_) return &explicitTx_;
    if (!autoTx_) startAutoTransaction();
    return &autoTx_;
}

// Does nothing inside an explicit transaction or when no own transaction has started.
void Connection::autoCommit() {
    if (explicitTx_ || !autoTx_) return;
    ISC_STATUS_ARRAY status;
    // With a cursor still open the transaction must live on: commit and keep its context.
    if (openCursors_ > 0) {
        isc_commit_retaining(status, &autoTx_);
    } else {
        isc_commit_transaction(status, &autoTx_);
        // The handle is cleared only when the status holds no error; after a failed commit autoTx_
        // stays set and CheckStatus throws.
        if (!(status[0] == 1 && status[1])) autoTx_ = 0;
    }
    CheckStatus(status);
}

// Metadata caches are dropped so each explicit transaction reads table shapes afresh. The snapshot
// kind ignores the connection's settings: read-only, concurrency, no wait.
void Connection::startTransaction(int id, TransactionKind kind) {
    if (explicitTx_) throw DatabaseError("a transaction is already active");
    forgetTables();
    static const std::string snapshot{static_cast<char>(isc_tpb_version3), static_cast<char>(isc_tpb_read),
                                      static_cast<char>(isc_tpb_concurrency), static_cast<char>(isc_tpb_nowait)};
    const std::string& tpb = kind == TransactionKind::ReadOnlySnapshot ? snapshot : tpb_;
    ISC_STATUS_ARRAY status;
    isc_tr_handle tr = 0;
    isc_start_transaction(status, &tr, 1, dbHandle(), static_cast<unsigned short>(tpb.size()), tpb.data());
    CheckStatus(status);
    explicitTx_ = tr;
    transactionId_ = id;
}

void Connection::commit() {
    if (!explicitTx_) throw DatabaseError("no transaction is active");
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &explicitTx_);
    CheckStatus(status); // a failed commit leaves the transaction for a rollback
    explicitTx_ = 0;
}

void Connection::commitRetaining() {
    if (!explicitTx_) throw DatabaseError("no transaction is active");
    ISC_STATUS_ARRAY status;
    isc_commit_retaining(status, &explicitTx_);
    CheckStatus(status); // a failed commit leaves the transaction for a rollback
}

void Connection::rollback() {
    if (!explicitTx_) throw DatabaseError("no transaction is active");
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &explicitTx_);
    // The handle is cleared before the status check, so even a failed rollback leaves no explicit
    // transaction.
    explicitTx_ = 0;
    CheckStatus(status);
}

bool Connection::inTransaction() const { return explicitTx_ != 0; }

// The cache key and the :T parameter are upper-cased. An empty key is cached too, so a table
// without one is looked up once. Names come back blank-padded and are trimmed.
std::vector<std::string> Connection::primaryKey(const std::string& table) {
    const auto cached = keyCache_.find(UpperCase(table));
    if (cached != keyCache_.end()) return cached->second;
    Query q(*this);
    q.setSql("select s.RDB$FIELD_NAME from RDB$RELATION_CONSTRAINTS c\n"
             "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME\n"
             "where c.RDB$RELATION_NAME = :T and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'\n"
             "order by s.RDB$FIELD_POSITION");
    q.paramByName("T").setAsString(UpperCase(table));
    std::vector<std::string> key;
    for (q.open(); !q.eof(); q.next()) key.push_back(TrimTrailingBlanks(q.field(0).asString()));
    keyCache_[UpperCase(table)] = key;
    return key;
}

// Results are cached per upper-cased table name, like primaryKey, and dropped by forgetTables.
std::vector<ColumnInfo> Connection::tableColumns(const std::string& table) {
    const auto cached = columnsCache_.find(UpperCase(table));
    if (cached != columnsCache_.end()) return cached->second;
    Query q(*this);
    q.setSql("select rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$CHARACTER_LENGTH,\n"
             "f.RDB$FIELD_PRECISION, f.RDB$FIELD_SCALE, coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0)\n"
             "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE\n"
             "where rf.RDB$RELATION_NAME = :T order by rf.RDB$FIELD_POSITION");
    q.paramByName("T").setAsString(UpperCase(table));
    std::vector<ColumnInfo> columns;
    for (q.open(); !q.eof(); q.next()) {
        ColumnInfo c;
        c.name = c.origin = TrimTrailingBlanks(q.field(0).asString());
        c.relation = UpperCase(table);
        const auto type = q.field(1).asInteger();
        // RDB$FIELD_SCALE is stored negative; a nonzero scale turns the integer codes into
        // Decimal. Example: code 8 with scale -2 gives scale 2 and Decimal.
        const int scale = static_cast<int>(-q.field(5).asInteger());
        switch (type) {
        case 7: c.type = scale ? DataType::Decimal : DataType::SmallInt; break;
        case 8: c.type = scale ? DataType::Decimal : DataType::Integer; break;
        case 16: c.type = scale ? DataType::Decimal : DataType::LargeInt; break;
        case 10: case 27: c.type = DataType::Float; break;
        case 12: c.type = DataType::Date; break;
        case 13: c.type = DataType::Time; break;
        case 35: c.type = DataType::DateTime; break;
        case 14: c.type = DataType::FixedChar; break;
        case 37: c.type = DataType::String; break;
        case 23: c.type = DataType::Boolean; break;
        // Sub-type 1 is read as Memo; any other sub-type as Blob.
        case 261: c.type = q.field(2).asInteger() == 1 ? DataType::Memo : DataType::Blob; break;
        default: c.type = DataType::Unknown;
        }
        c.size = static_cast<int>(q.field(3).asInteger());
        c.precision = static_cast<int>(q.field(4).asInteger());
        c.scale = scale;
        // The null flag is coalesced to 0, so a column without a flag on the column or its domain
        // counts as nullable.
        c.nullable = q.field(6).asInteger() == 0;
        columns.push_back(c);
    }
    columnsCache_[UpperCase(table)] = columns;
    return columns;
}

void Connection::createDatabase(const std::string& location, const std::string& user,
                                const std::string& password) {
    // Texts are quoted with QuotedStr; the statement runs without an attachment or transaction,
    // and the attachment it produces is detached right away without checking that status.
    const std::string sqlText = "create database " + QuotedStr(location) + " user " + QuotedStr(user) +
                                " password " + QuotedStr(password) +
                                " page_size 8192 default character set WIN1252";
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_dsql_execute_immediate(status, &db, &tr, StatementTextLength(sqlText), sqlText.c_str(), 3, nullptr);
    CheckStatus(status);
    isc_detach_database(status, &db);
}

void Connection::executeImmediate(const std::string& sqlText) {
    ISC_STATUS_ARRAY status;
    isc_dsql_execute_immediate(status, dbHandle(), currentTransaction(), StatementTextLength(sqlText),
                               sqlText.c_str(), 3, nullptr);
    // Caches are dropped before the status check, so they are forgotten even when the statement
    // fails; only a successful one is counted and committed.
    forgetTables(); // it may have changed a table
    CheckStatus(status);
    noteExecuted(sqlText, {});
    autoCommit();
}

// A hit removes the statement from the cache, so two live queries never share one statement; only
// a miss prepares and counts.
std::shared_ptr<PreparedStatement> Connection::acquireStatement(const std::string& sqlText) {
    const auto found = statementCache_.find(sqlText);
    if (found != statementCache_.end()) {
        auto statement = std::move(found->second.statement);
        cacheAge_.erase(found->second.released);
        statementCache_.erase(found);
        return statement;
    }
    ++statementsPrepared_;
    return std::make_shared<PreparedStatement>(*this, sqlText);
}

void Connection::releaseStatement(std::shared_ptr<PreparedStatement> statement) {
    // A statement from an older generation, or one released after close, is not kept and is freed
    // with its last owner.
    if (!statement || statement->generation() != generation_ || !connected()) return;
    statement->closeCursor();
    // At the limit the entry with the smallest release number goes. Example: with 512 kept, a new
    // release evicts the one released longest ago. The multimap may hold several statements of one
    // text.
    if (statementCache_.size() >= StatementCacheLimit) {
        const auto oldest = cacheAge_.begin();
        statementCache_.erase(oldest->second);
        cacheAge_.erase(oldest);
    }
    const std::uint64_t released = ++releases_;
    std::string text = statement->sqlText();
    const auto cached = statementCache_.emplace(std::move(text), CachedStatement{std::move(statement), released});
    cacheAge_.emplace(released, cached);
}

void Connection::noteExecuted(const std::string& sqlText, const std::vector<Value>& params) {
    ++statementsExecuted_;
    if (observer_) observer_(sqlText, params);
}

} // namespace fat::sql
