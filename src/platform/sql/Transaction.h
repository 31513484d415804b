#pragma once
#include "platform/sql/Connection.h"

#include <memory>

namespace fat::sql {

// Starts an explicit transaction and rolls it back when it goes out of scope uncommitted, so
// that any error between start and commit leaves nothing behind.
class Transaction {
public:
    explicit Transaction(Connection& connection, int id = 0, TransactionKind kind = TransactionKind::ReadWrite)
        : connection_(connection) {
        connection_.startTransaction(id, kind);
    }
    ~Transaction() {
        if (!done_) {
            try { connection_.rollback(); } catch (...) {}
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit() { connection_.commit(); done_ = true; }
    // Keeps what was done so far and the transaction open: going out of scope now rolls back
    // only the work after this call.
    void commitRetaining() { connection_.commitRetaining(); }
    void rollback() { done_ = true; connection_.rollback(); }

private:
    Connection& connection_;
    bool done_ = false;
};

// A read-only snapshot for reads that must be one state of the database; none when the caller
// already holds a transaction (the reads then share it). Ended by end(), or rolled back.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection& connection) {
        if (!connection.inTransaction())
            transaction_ = std::make_unique<Transaction>(connection, 0, TransactionKind::ReadOnlySnapshot);
    }
    void end() {
        if (transaction_) transaction_->commit();
    }

private:
    std::unique_ptr<Transaction> transaction_;
};

} // namespace fat::sql
