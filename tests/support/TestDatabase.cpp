/*
 * Creates a fresh embedded database file in a temporary folder and keeps one open connection for
 * exec and scalar. Extra attachments are opened with the same parameters built by configure.
 */
#include "support/TestDatabase.h"

#include "db/ErpSchema.h"
#include "platform/sql/Query.h"

namespace fat::test {

void TestDatabase::configure(sql::Connection& connection, const std::string& location) {
    // The assignment replaces every earlier parameter line of the connection.
    connection.params() = {"Database=" + location, std::string("User_Name=") + User,
                           std::string("Password=") + Password, "SQLDialect=3"};
}

// location_ is built from dir_. This works because dir_ is declared first in the class and is
// therefore constructed before location_.
TestDatabase::TestDatabase(bool withErpSchema) : location_(dir_.file("test.fdb")) {
    sql::Connection::createDatabase(location_, User, Password);
    connection_ = std::make_unique<sql::Connection>();
    configure(*connection_, location_);
    connection_->open();
    if (withErpSchema) db::CreateErpSchema(*connection_);
}

TestDatabase::~TestDatabase() {
    connection_.reset(); // detach before the folder goes
}

std::unique_ptr<sql::Connection> TestDatabase::newConnection() const {
    auto connection = std::make_unique<sql::Connection>();
    configure(*connection, location_);
    connection->open();
    return connection;
}

void TestDatabase::exec(const std::string& sqlText) { connection_->executeImmediate(sqlText); }

std::string TestDatabase::scalar(const std::string& sqlText) {
    sql::Query q(*connection_);
    q.setSql(sqlText);
    q.open();
    // A select that returns no row yields "".
    return q.eof() ? std::string() : q.field(0).asString();
}

std::int64_t TestDatabase::attachmentId(sql::Connection& connection) {
    sql::Query q(connection);
    q.setSql("select current_connection from rdb$database");
    q.open();
    // rdb$database always holds one row, so the field can be read without an eof check.
    return q.field(0).asInteger();
}

} // namespace fat::test
