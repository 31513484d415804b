/*
 * Exercises SqlProvider as the provider of a ClientDataSet: opening the dataset runs the
 * provider's query and turns its columns into fields, and applyUpdates turns the pending inserts,
 * updates and deletes into statements against one table. The fixture creates a keyed table ITENS
 * with two stored rows and a keyless table LINKS, and each test sets the query text, opens,
 * changes rows, applies, then reads the result through a second connection. The checks cover
 * statement text and preparation counts, value round trips, calculated fields, error reports and
 * transaction handling, keyless matching, vanished rows, key changes and queries over several
 * tables.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Win1252.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SqlProvider.h"
#include "platform/sql/DatabaseError.h"
#include "platform/sql/Query.h"
#include "platform/sql/Transaction.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace fat;
using namespace fat::data;

namespace {

// Short builders for the string, integer and decimal values the tests pass to fields and locate.
Value S(const std::string& t) { return Value::fromString(t); }
Value I(std::int64_t v) { return Value::fromInteger(v); }
Value D(const char* t) { return Value::fromDecimal(Decimal::parse(t)); }

// A table with a composite key, one without a key, and a dataset over each.
struct SqlProviderTest : ::testing::Test {
    test::TestDatabase db{false};
    sql::Query query{db.connection()};
    SqlProvider provider{query};
    ClientDataSet ds{"cdsItens"};

    void SetUp() override {
        db.exec("create table ITENS (FILIAL integer not null, DOCTO varchar(6) not null, ITEM integer not null,"
                " NOME varchar(40), VALOR numeric(15,2), QUANDO timestamp, OBS blob sub_type text,"
                " primary key (FILIAL, DOCTO, ITEM))");
        db.exec("create table LINKS (FILIAL integer, NUMNOTA varchar(6), NUMPED varchar(8))");
        // Two stored rows, items 1 and 2 of branch 100, document 000001, for the tests that
        // update, delete or collide with them.
        db.exec("insert into ITENS (FILIAL, DOCTO, ITEM, NOME, VALOR) values (100, '000001', 1, 'A', 1.50)");
        db.exec("insert into ITENS (FILIAL, DOCTO, ITEM, NOME, VALOR) values (100, '000001', 2, 'B', 2.50)");
        ds.setProvider(&provider);
    }
    // Closing first lets the new text take effect on the next open.
    void openOn(const std::string& sql) {
        ds.close();
        query.setSql(sql);
        ds.open();
    }
    // Sets only the listed fields, by name, then posts; fields left out stay null, as VALOR does
    // in the insert later read as "000002|1|C||long text".
    void add(std::initializer_list<std::pair<const char*, Value>> values) {
        ds.append();
        for (const auto& [name, value] : values) ds.fieldByName(name).setValue(value);
        ds.post();
    }
    // What another attachment sees: only committed rows.
    std::string committed(const std::string& sql) {
        // Decimals come back with a comma and nulls as an empty string, as in "000001|1|A|9,99|;".
        auto other = db.newConnection();
        sql::Query q(*other);
        q.setSql(sql);
        std::string r;
        for (q.open(); !q.eof(); q.next()) {
            for (int i = 0; i < q.fieldCount(); ++i) r += (i ? "|" : "") + q.field(i).asString();
            r += ";";
        }
        return r;
    }
};

TEST_F(SqlProviderTest, FetchTakesTheColumnsAsFieldsAndReadsEveryRow) {
    openOn("select * from ITENS order by ITEM");
    ASSERT_EQ(ds.fieldCount(), 7);
    EXPECT_EQ(ds.fieldByName("DOCTO").dataType(), DataType::String);
    EXPECT_EQ(ds.fieldByName("DOCTO").size(), 6);
    EXPECT_TRUE(ds.fieldByName("DOCTO").required());
    EXPECT_FALSE(ds.fieldByName("NOME").required());
    EXPECT_EQ(ds.fieldByName("VALOR").dataType(), DataType::Decimal);
    EXPECT_EQ(ds.fieldByName("VALOR").scale(), 2);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldByName("VALOR").asDecimal().toString(), "1.50");
    // The dataset keeps every row it read, and the provider's query is no longer open.
    EXPECT_FALSE(query.active());

    // A write buffer: a query that selects no rows gives the table's columns.
    openOn("select * from ITENS where FILIAL >= 100 and DOCTO = '999999'");
    EXPECT_EQ(ds.fieldCount(), 7);
    EXPECT_TRUE(ds.isEmpty());
    // describe gives the table's columns in table order, OBS last.
    const std::vector<FieldDef> described = provider.describe();
    ASSERT_EQ(described.size(), 7u);
    EXPECT_EQ(described[6].name, "OBS");
}

TEST_F(SqlProviderTest, InsertsUpdatesAndDeletesAreCommittedTogether) {
    openOn("select * from ITENS");
    add({{"FILIAL", I(100)}, {"DOCTO", S("000002")}, {"ITEM", I(1)}, {"NOME", S("C")}, {"OBS", S("long text")}});
    // Locate by two fields, ITEM then DOCTO, finding item 1 of document 000001.
    ASSERT_TRUE(ds.locate("ITEM;DOCTO", {I(1), S("000001")}));
    ds.edit();
    ds.fieldByName("VALOR").setAsDecimal(Decimal::parse("9.99"));
    ds.post();
    ASSERT_TRUE(ds.locate("ITEM", I(2)));
    ds.deleteRecord();
    // No errors, nothing left pending and no transaction left open: the apply started and
    // committed its own.
    EXPECT_EQ(ds.applyUpdates(0), 0);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_FALSE(db.connection().inTransaction());
    EXPECT_EQ(committed("select DOCTO, ITEM, NOME, VALOR, OBS from ITENS order by DOCTO, ITEM"),
              "000001|1|A|9,99|;000002|1|C||long text;");
    // Applied rows are stored rows: a second change is an update of them.
    ASSERT_TRUE(ds.locate("DOCTO", S("000002")));
    ds.edit();
    ds.fieldByName("NOME").setAsString("D");
    ds.post();
    ds.applyUpdates(0);
    EXPECT_EQ(committed("select NOME from ITENS where DOCTO = '000002'"), "D;");
}

TEST_F(SqlProviderTest, UpdatesSendOnlyChangedColumnsAndStatementsArePreparedOnce) {
    // The statements of one row each, as a failed block is applied again.
    db.connection().setFewCalls(false);
    openOn("select * from ITENS");
    std::vector<std::string> sent;
    db.connection().setStatementObserver([&](const std::string& sql, const std::vector<Value>&) { sent.push_back(sql); });
    // Both stored rows get an x appended to NOME, so two updates precede the 50 inserts.
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        ds.fieldByName("NOME").setAsString(ds.fieldByName("NOME").asString() + "x");
        ds.post();
    }
    for (int i = 1; i <= 50; ++i) add({{"FILIAL", I(200)}, {"DOCTO", S("000003")}, {"ITEM", I(i)}});
    const auto preparedBefore = db.connection().statementsPrepared();
    ds.applyUpdates(0);
    // An empty observer stops recording before the checks.
    db.connection().setStatementObserver({});
    std::vector<std::string> writes;
    for (const auto& s : sent)
        if (s.rfind("update", 0) == 0 || s.rfind("insert", 0) == 0) writes.push_back(s);
    // Two updates plus 50 inserts.
    ASSERT_EQ(writes.size(), 52u);
    // The update sets only the changed column and finds the row by the three key columns; the
    // insert at index 2 names all seven columns, those never set included.
    EXPECT_EQ(writes[0], "update \"ITENS\" set \"NOME\" = :P1 where \"FILIAL\" = :K1 and \"DOCTO\" = :K2 and \"ITEM\" = :K3");
    EXPECT_EQ(writes[2],
              "insert into \"ITENS\" (\"FILIAL\", \"DOCTO\", \"ITEM\", \"NOME\", \"VALOR\", \"QUANDO\", \"OBS\") values "
              "(:P1, :P2, :P3, :P4, :P5, :P6, :P7)");
    // The update and the insert, plus the key and column lookups: not one per row.
    EXPECT_LE(db.connection().statementsPrepared() - preparedBefore, 4u);
    EXPECT_EQ(committed("select count(*) from ITENS where FILIAL = 200"), "50;");
    EXPECT_EQ(committed("select NOME from ITENS where FILIAL = 100 order by ITEM"), "Ax;Bx;");
}

TEST_F(SqlProviderTest, ExactDecimalsTimesOfDayAndAccentsSurviveTheRoundTrip) {
    openOn("select * from ITENS where DOCTO = '999999'");
    // Values near zero in both signs and one filling all 15 digits of numeric(15,2).
    const char* values[] = {"-0.01", "-0.99", "-1.00", "1234567890123.45"};
    const TDateTime when = EncodeDateTime({2024, 2, 29, 17, 45, 30, 1234});
    const std::string accented = Win1252("Ação São João ÇÃÕÉ ü ÿ");
    int item = 0;
    for (const char* v : values)
        add({{"FILIAL", I(300)}, {"DOCTO", S("000009")}, {"ITEM", I(++item)}, {"VALOR", D(v)},
             {"QUANDO", Value::fromDateTime(when)}, {"NOME", S(accented)}, {"OBS", S(accented)}});
    ds.applyUpdates(0);
    openOn("select * from ITENS where FILIAL = 300 order by ITEM");
    ASSERT_EQ(ds.recordCount(), 4);
    item = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        EXPECT_EQ(ds.fieldByName("VALOR").asDecimal().toString(), values[item++]);
        // Compared decoded, so every component given to EncodeDateTime must come back.
        EXPECT_EQ(DecodeDateTime(ds.fieldByName("QUANDO").asDateTime()), DecodeDateTime(when));
        EXPECT_EQ(ds.fieldByName("NOME").asString(), accented);
        EXPECT_EQ(ds.fieldByName("OBS").asString(), accented);
    }
    // The values are found again by their stored form.
    EXPECT_TRUE(ds.locate("VALOR", D("-0.99")));
    // The search text differs from the stored one only in letter case, accented letters included,
    // so the first option has to make the match ignore case for this to hold.
    EXPECT_TRUE(ds.locate("NOME", S(Win1252("AÇÃO SÃO JOÃO çãõé Ü Ÿ")), {true, false}));
}

TEST_F(SqlProviderTest, CalculatedFieldsAreNeverWritten) {
    // Fields in code: the calculated NOME shadows the column, which the dataset then drops.
    query.setSql("select * from ITENS where DOCTO = '999999'");
    ds.addField(FieldDef("FILIAL", DataType::Integer));
    ds.addField(FieldDef("DOCTO", DataType::String, 6));
    ds.addField(FieldDef("ITEM", DataType::Integer));
    ds.addField(FieldDef::calculated("NOME", DataType::String, 40));
    ds.open();
    add({{"FILIAL", I(400)}, {"DOCTO", S("000004")}, {"ITEM", I(1)}, {"NOME", S("in memory only")}});
    std::vector<std::string> sent;
    db.connection().setStatementObserver([&](const std::string& sql, const std::vector<Value>&) { sent.push_back(sql); });
    ds.applyUpdates(0);
    db.connection().setStatementObserver({});
    // The row exists, but its NOME column is null.
    EXPECT_EQ(committed("select FILIAL, NOME from ITENS where FILIAL = 400"), "400|;");
    // No statement of the apply names the column at all.
    for (const auto& s : sent) EXPECT_EQ(s.find("\"NOME\""), std::string::npos) << s;
}

TEST_F(SqlProviderTest, AFailingRowReportsItsValuesInTableOrderAndLeavesTheCallersTransaction) {
    // The dataset's fields are in another order than the table's columns.
    openOn("select NOME, ITEM, DOCTO, FILIAL from ITENS where DOCTO = '999999'");
    std::vector<UpdateError> reported;
    provider.setOnUpdateError([&](const UpdateError& e) { reported.push_back(e); });
    // Of the three inserts only the second collides with a stored key.
    add({{"FILIAL", I(100)}, {"DOCTO", S("000005")}, {"ITEM", I(1)}, {"NOME", S("new")}});
    add({{"FILIAL", I(100)}, {"DOCTO", S("000001")}, {"ITEM", I(2)}, {"NOME", S("dup")}}); // key exists
    add({{"FILIAL", I(100)}, {"DOCTO", S("000006")}, {"ITEM", I(1)}});

    db.connection().startTransaction();
    // maxErrors 0: the first failing row throws DatabaseError.
    EXPECT_THROW(ds.applyUpdates(0), sql::DatabaseError);
    EXPECT_TRUE(db.connection().inTransaction()); // the caller decides
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].kind(), ChangeKind::Insert);
    // Names and values follow the table's column order, not the dataset's, which starts with NOME.
    EXPECT_EQ(reported[0].fieldNames(), (std::vector<std::string>{"FILIAL", "DOCTO", "ITEM", "NOME"}));
    EXPECT_EQ(reported[0].values(), (std::vector<Value>{I(100), S("000001"), I(2), S("dup")}));
    EXPECT_NE(reported[0].message().find("PRIMARY or UNIQUE KEY"), std::string::npos) << reported[0].message();
    // All three changes stay pending, the first insert included.
    EXPECT_EQ(ds.changeCount(), 3);
    db.connection().rollback();
    // Rolling back the caller's transaction also discards anything the apply had written inside
    // it.
    EXPECT_EQ(committed("select count(*) from ITENS"), "2;");
}

TEST_F(SqlProviderTest, WithoutATransactionOfTheCallerTheApplyIsAllOrNothing) {
    openOn("select * from ITENS where DOCTO = '999999'");
    add({{"FILIAL", I(100)}, {"DOCTO", S("000007")}, {"ITEM", I(1)}});
    add({{"FILIAL", I(100)}, {"DOCTO", S("000001")}, {"ITEM", I(1)}}); // key exists
    // The apply ran in a transaction of its own, undone on failure: no transaction remains, no row
    // was written and both changes stay pending.
    EXPECT_THROW(ds.applyUpdates(0), sql::DatabaseError);
    EXPECT_FALSE(db.connection().inTransaction());
    EXPECT_EQ(committed("select count(*) from ITENS"), "2;");
    EXPECT_EQ(ds.changeCount(), 2);

    // Tolerated, the failing row stays pending and the rest is committed.
    EXPECT_EQ(ds.applyUpdates(1), 1);
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(committed("select count(*) from ITENS"), "3;");
}

TEST_F(SqlProviderTest, ATableWithoutKeyIsMatchedByAllStoredValues) {
    // Two rows share FILIAL and NUMNOTA, one with a null NUMPED, and two share NUMPED; only all
    // stored values, nulls included, single out a row.
    db.exec("insert into LINKS values (100, '000001', 'P1')");
    db.exec("insert into LINKS values (100, '000001', NULL)");
    db.exec("insert into LINKS values (100, '000002', 'P1')");
    openOn("select * from LINKS");
    // Value() is a null, so this finds the row with no NUMPED.
    ASSERT_TRUE(ds.locate("NUMNOTA;NUMPED", {S("000001"), Value()}));
    ds.edit();
    ds.fieldByName("NUMPED").setAsString("P2");
    ds.post();
    ASSERT_TRUE(ds.locate("NUMNOTA;NUMPED", {S("000002"), S("P1")}));
    ds.deleteRecord();
    ds.applyUpdates(0);
    // The null row became P2 and only the 000002 row was deleted; the other P1 row was not
    // touched.
    EXPECT_EQ(committed("select FILIAL, NUMNOTA, NUMPED from LINKS order by NUMPED"), "100|000001|P1;100|000001|P2;");
}

TEST_F(SqlProviderTest, ARowThatIsNoLongerThereIsReported) {
    openOn("select * from ITENS");
    ds.first();
    ds.edit();
    ds.fieldByName("NOME").setAsString("Z");
    ds.post();
    // Deleted behind the dataset's back, so the update finds no row.
    db.exec("delete from ITENS where ITEM = " + ds.fieldByName("ITEM").asString());
    try {
        ds.applyUpdates(0);
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Record not found"), std::string::npos) << e.what();
    }
}

TEST_F(SqlProviderTest, AKeyChangeFindsTheRowByItsStoredKey) {
    openOn("select * from ITENS");
    ASSERT_TRUE(ds.locate("ITEM", I(2)));
    ds.edit();
    // The key itself changes from 2 to 7.
    ds.fieldByName("ITEM").setAsInteger(7);
    ds.post();
    ds.applyUpdates(0);
    // The update found the row by its stored key 2 and renamed it 7 in place, keeping NOME B.
    EXPECT_EQ(committed("select ITEM, NOME from ITENS order by ITEM"), "1|A;7|B;");
}

TEST_F(SqlProviderTest, TheTableMustBeDecidableOrNamed) {
    db.exec("insert into LINKS values (100, '000001', 'P1')");
    // Both ITENS rows of document 000001 join the one LINKS row, and the fields come from two
    // tables.
    openOn("select I.FILIAL, I.DOCTO, I.ITEM, I.NOME, L.NUMPED from ITENS I join LINKS L on L.NUMNOTA = I.DOCTO order by I.ITEM");
    ds.first();
    ds.edit();
    ds.fieldByName("NOME").setAsString("joined");
    ds.post();
    try {
        ds.applyUpdates(0);
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("several tables"), std::string::npos) << e.what();
    }
    // Naming the table lets the same pending change apply, written only to ITENS.
    provider.setUpdateTable("ITENS");
    ds.applyUpdates(0);
    EXPECT_EQ(committed("select NOME from ITENS where ITEM = 1"), "joined;");
}

// Same pattern on ITENSNS: a query matching no row opens an empty buffer with the table's columns,
// PRREAL_SA among them, and one appended row is inserted.
TEST(SqlProviderErp, TheItemBufferOfTheSaveGetsTheColumnsOfItensns) {
    test::TestDatabase db;
    sql::Query q(db.connection());
    q.setSql("select * from ITENSNS where FILIAL_SA >= 100 and DOCTO_SA = '999999'");
    SqlProvider p(q);
    ClientDataSet items("cdsItensNS");
    items.setProvider(&p);
    items.open();
    EXPECT_TRUE(items.isEmpty());
    ASSERT_NE(items.findField("PRREAL_SA"), nullptr);
    items.append();
    items.fieldByName("FILIAL_SA").setAsInteger(100);
    items.fieldByName("DOCTO_SA").setAsString("000123");
    items.fieldByName("SERIE_SA").setAsString("1");
    items.fieldByName("ITEM_SA").setAsInteger(1);
    items.fieldByName("PRREAL_SA").setAsFloat(10.25);
    items.post();
    items.applyUpdates(0);
    // The float 10.25 is read back as text with a decimal comma.
    EXPECT_EQ(db.scalar("select PRREAL_SA from ITENSNS where DOCTO_SA = '000123'"), "10,25");
}

} // namespace
