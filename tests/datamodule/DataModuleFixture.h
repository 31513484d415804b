/*
 * Gives data-module tests a fresh ERP test database, a temporary program folder that the
 * executable path is pointed at, a message recorder and the data module under test. Its helpers
 * write the INI file into that folder, configure and open the module's connection, and insert or
 * read GERADUP parameters straight through the database connection, bypassing the module. The
 * constructor sets the executable path before any test code runs, and the destructor calls the
 * setter again with an empty path.
 */
#pragma once
#include "datamodule/TDM.h"
#include "support/EtapasTDM.h"
#include "db/ConfigurarConexao.h"
#include "platform/ini/ExecutablePath.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/Query.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace fat::test {

// A fresh ERP database, a program folder of its own (so the INI file beside the "executable"
// is a temporary one) and a data module connected to the database.
struct DataModuleFixture : ::testing::Test {
    TestDatabase db;
    TempDir programDir;
    MessageRecorder messages;
    test::EtapasTDM dm;

    // The "executable" is a file named faturamento inside programDir, so iniPath() resolves to
    // faturamento.ini in the same folder.
    DataModuleFixture() { ini::SetExecutablePathForTesting(programDir.file("faturamento")); }
    ~DataModuleFixture() override { ini::SetExecutablePathForTesting(""); }

    std::string iniPath() const { return programDir.file("faturamento.ini"); }
    void writeIni(const std::string& text) const { std::ofstream(iniPath(), std::ios::binary) << text; }
    void connect() {
        // The connection is configured with the test database's location, the password looked up
        // for key "1" and "3" as the last argument, and is opened only afterwards.
        db::ConfigurarConexao(dm.sqlCon, db.location(), db::SenhaPorChave("1"), "3");
        dm.sqlCon.open();
    }
    // GRUPO_PA and PARAM_PA form PARAM's primary key, so setting the same key twice in one test
    // fails on the second insert; a null value stores SQL NULL in VALOR_PA rather than an empty
    // text.
    void setParam(const std::string& key, const char* value) {
        sql::Query q(db.connection());
        q.setSql("insert into PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) values ('GERADUP', :K, :V)");
        q.paramByName("K").setAsString(key);
        if (value) q.paramByName("V").setAsString(value);
        else q.paramByName("V").clear();
        q.execSql();
    }
    std::map<std::string, std::string> params() {
        sql::Query q(db.connection());
        q.setSql("select PARAM_PA, VALOR_PA from PARAM where GRUPO_PA = 'GERADUP'");
        std::map<std::string, std::string> result;
        // Each row is keyed by PARAM_PA; since PARAM's key makes names unique within GERADUP, no
        // entry overwrites another.
        for (q.open(); !q.eof(); q.next()) result[q.field(0).asString()] = q.field(1).asString();
        return result;
    }
};

} // namespace fat::test
