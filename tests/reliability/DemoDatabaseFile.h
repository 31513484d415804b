#pragma once
// A database file of its own with the ERP's tables and the demo generator's invoices issued over
// a month from 01/04/2024, for the tests that run a whole program or save on many invoices.
#include "db/DemoData.h"
#include "db/ErpSchema.h"
#include "platform/sql/Connection.h"
#include "support/TestDatabase.h"

#include <string>

namespace fat::test {

inline void CreateDemoDatabaseFile(const std::string& location, int pendingInvoices) {
    sql::Connection::createDatabase(location, TestDatabase::User, TestDatabase::Password);
    sql::Connection c;
    TestDatabase::configure(c, location);
    c.open();
    db::CreateErpSchema(c);
    db::DemoDataOptions options;
    options.pendingInvoices = pendingInvoices;
    options.firstIssueDate = EncodeDate(2024, 4, 1);
    options.spanDays = 30;
    db::GenerateDemoData(c, options);
}

} // namespace fat::test
