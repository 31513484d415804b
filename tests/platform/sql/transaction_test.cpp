/*
 * Runs transaction behaviour against a test database with a fresh table T. The fixture's insert
 * always writes through the main connection, so it joins whatever transaction that connection
 * holds. Counts read through any given connection, which is how visibility to a second attachment
 * is checked.
 */
#include "platform/sql/DatabaseError.h"
#include "platform/sql/Query.h"
#include "platform/sql/Transaction.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace fat;

namespace {

struct Transactions : ::testing::Test {
    test::TestDatabase db{false};
    // The primary key on ID is what makes a second insert of the same ID fail.
    void SetUp() override { db.exec("create table T (ID integer not null primary key, S varchar(10))"); }
    std::string count(sql::Connection& c) {
        sql::Query q(c);
        q.setSql("select count(*) from T");
        q.open();
        return q.field(0).asString();
    }
    void insert(int id) {
        sql::Query q(db.connection());
        q.setSql("insert into T (ID) values (:ID)");
        q.paramByName("ID").setAsInteger(id);
        q.execSql();
    }
};

} // namespace

TEST_F(Transactions, OutsideAnExplicitTransactionEveryChangeIsCommitted) {
    insert(1);
    auto other = db.newConnection();
    // No commit was called, so seeing the row from another attachment shows that the insert
    // committed on its own.
    EXPECT_EQ(count(*other), "1");
}

TEST_F(Transactions, UncommittedRowsAreInvisibleToOthersAndRollbackLeavesNothing) {
    auto other = db.newConnection();
    // The number passed in is the one transactionId reports back.
    db.connection().startTransaction(4711);
    EXPECT_TRUE(db.connection().inTransaction());
    EXPECT_EQ(db.connection().transactionId(), 4711);
    insert(1);
    insert(2);
    EXPECT_EQ(count(db.connection()), "2");
    EXPECT_EQ(count(*other), "0");
    db.connection().rollback();
    EXPECT_EQ(count(db.connection()), "0");
    EXPECT_EQ(count(*other), "0");

    db.connection().startTransaction();
    insert(3);
    db.connection().commit();
    EXPECT_EQ(count(*other), "1");
}

// The guard's destructor runs during unwinding, before the catch body. So both the inTransaction
// check and the zero count show that the first insert was undone as well.
TEST_F(Transactions, AnUncommittedGuardRollsBackWhenAnErrorLeavesTheScope) {
    try {
        sql::Transaction tx(db.connection());
        insert(1);
        insert(1); // duplicate key
        tx.commit();
        FAIL() << "the duplicate was accepted";
    } catch (const sql::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("PRIMARY"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(db.connection().inTransaction());
    EXPECT_EQ(count(db.connection()), "0");
}

// Each update commits on its own while the reader's cursor stays open. Seeing all five rows shows
// those commits did not close or cut the cursor.
TEST_F(Transactions, AnOpenCursorSurvivesAutoCommittedWrites) {
    for (int i = 1; i <= 5; ++i) insert(i);
    sql::Query reader(db.connection());
    reader.setSql("select ID from T order by ID");
    int seen = 0;
    for (reader.open(); !reader.eof(); reader.next()) {
        ++seen;
        sql::Query w(db.connection());
        w.setSql("update T set S = 'x' where ID = :ID");
        w.paramByName("ID").setValue(reader.fieldByName("ID"));
        EXPECT_EQ(w.execSql(), 1);
    }
    EXPECT_EQ(seen, 5);
    auto other = db.newConnection();
    sql::Query q(*other);
    q.setSql("select count(*) from T where S = 'x'");
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 5);
}

TEST_F(Transactions, ARetainingCommitKeepsTheWorkSoFarAndARollbackUndoesOnlyWhatCameAfter) {
    auto other = db.newConnection();
    {
        sql::Transaction tx(db.connection());
        insert(1);
        tx.commitRetaining();
        EXPECT_TRUE(db.connection().inTransaction()) << "the transaction goes on";
        EXPECT_EQ(count(*other), "1") << "visible to others at once";
        insert(2);
        tx.commitRetaining();
        insert(3);
        EXPECT_EQ(count(*other), "2");
        // Leaving the scope uncommitted rolls back the third row only.
    }
    EXPECT_FALSE(db.connection().inTransaction());
    EXPECT_EQ(count(db.connection()), "2");
    EXPECT_EQ(count(*other), "2");
}

TEST_F(Transactions, AFailedRetainingCommitLeavesTheTransactionForARollback) {
    // The commit trigger raises E_REFUSED only when this transaction has set REFUSE in its own
    // context.
    db.exec("create exception E_REFUSED 'refused at commit'");
    db.exec("create trigger REFUSE on transaction commit as begin"
            " if (rdb$get_context('USER_TRANSACTION', 'REFUSE') is not null) then exception E_REFUSED; end");
    db.connection().close();
    db.connection().open();
    auto other = db.newConnection();
    sql::Transaction tx(db.connection());
    insert(1);
    tx.commitRetaining();
    insert(2);
    sql::Query mark(db.connection());
    // The context value lives in the current transaction, so only the next commit of this
    // transaction is refused.
    mark.setSql("select rdb$set_context('USER_TRANSACTION', 'REFUSE', '1') from rdb$database");
    mark.open();
    mark.close();
    EXPECT_THROW(tx.commitRetaining(), sql::DatabaseError);
    EXPECT_TRUE(db.connection().inTransaction());
    // The first retaining commit already made row 1 permanent, so the rollback removes only row 2.
    tx.rollback();
    EXPECT_EQ(count(db.connection()), "1");
    EXPECT_EQ(count(*other), "1");
}

TEST_F(Transactions, ARetainingCommitNeedsATransaction) {
    // With no transaction open, a retaining commit throws instead of committing nothing.
    EXPECT_THROW(db.connection().commitRetaining(), sql::DatabaseError);
}
