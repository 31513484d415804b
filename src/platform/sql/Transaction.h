#pragma once
#include "platform/sql/Connection.h"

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

} // namespace fat::sql
