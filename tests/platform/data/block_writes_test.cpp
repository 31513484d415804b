// The provider's writes in blocks: many rows a call, and every outcome of the row-by-row apply
// kept: the rows written, the failing row with its values and the database's message, what a
// tolerated failure leaves.
#include "platform/core/DateTime.h"
#include "platform/core/Errors.h"
#include "platform/core/Win1252.h"
#include "platform/data/BlockWriter.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SqlProvider.h"
#include "platform/sql/Query.h"
#include "platform/sql/Transaction.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <optional>

using namespace fat;
using namespace fat::data;

namespace {

// One database, one buffer over ITENS (keyed) or LINKS (no key), written with or without blocks.
struct Side {
    // Only the write mode differs between the two Sides of a scenario; the database, query,
    // provider and buffer are built the same way every time.
    test::TestDatabase db{false};
    sql::Query query{db.connection()};
    SqlProvider provider{query};
    ClientDataSet ds{"buffer"};
    // Filled by the provider's error callback with one entry per row it reports; Apply renders
    // them as text so both sides can be compared.
    std::vector<UpdateError> reported;
    // SQL text of each statement the connection's observer sees, with its parameters dropped; the
    // test clears it after a scenario's setup, so blocksSent counts only what the apply sent.
    std::vector<std::string> sent;

    explicit Side(bool blocks) {
        // ITENS has a three-column key, so an update or delete of it can find its row by FILIAL,
        // DOCTO and ITEM alone.
        db.exec("create table ITENS (FILIAL integer not null, DOCTO varchar(6) not null, ITEM integer not null,"
                " NOME varchar(12), VALOR numeric(15,2), QUANDO timestamp, OBS blob sub_type text,"
                " primary key (FILIAL, DOCTO, ITEM))");
        // LINKS has no key; its rows repeat FILIAL and NUMNOTA and leave every fifth NUMPED null,
        // so matching must use every stored value, nulls included: i = 5 gives (2, '000005',
        // NULL).
        db.exec("create table LINKS (FILIAL integer, NUMNOTA varchar(6), NUMPED varchar(8))");
        // Forty stored rows of branch 1, document 000001, give the update and delete scenarios
        // something to change; the buffer's own rows go to branch 2, so they never meet these
        // keys.
        for (int i = 1; i <= 40; ++i)
            db.exec("insert into ITENS (FILIAL, DOCTO, ITEM, NOME, VALOR) values (1, '000001', " + std::to_string(i) +
                    ", 'N" + std::to_string(i) + "', " + std::to_string(i) + ".25)");
        for (int i = 1; i <= 30; ++i)
            db.exec("insert into LINKS values (" + std::to_string(i % 3) + ", '00000" + std::to_string(i % 7) + "', " +
                    (i % 5 == 0 ? std::string("NULL") : "'P" + std::to_string(i) + "'") + ")");
        // The one setting that differs between the two sides: true lets the connection send rows
        // in blocks, false keeps the row-by-row statements.
        db.connection().setFewCalls(blocks);
        provider.setOnUpdateError([this](const UpdateError& e) { reported.push_back(e); });
        db.connection().setStatementObserver([this](const std::string& sql, const std::vector<Value>&) { sent.push_back(sql); });
        ds.setProvider(&provider);
    }
    // Closes before changing the text so the next open reads the new query; the dataset takes its
    // fields and rows from that query.
    void openOn(const std::string& sql) {
        ds.close();
        query.setSql(sql);
        ds.open();
    }
    // Every added row lands in branch 2, document 000002, so its key depends only on item; VALOR
    // is item plus one cent (item 7 gives 7.01) and every fourth row also carries a Win1252 text
    // blob, so blocks carry blobs and non-ASCII text too.
    void add(int item, const std::string& nome) {
        ds.append();
        ds.fieldByName("FILIAL").setAsInteger(2);
        ds.fieldByName("DOCTO").setAsString("000002");
        ds.fieldByName("ITEM").setAsInteger(item);
        ds.fieldByName("NOME").setAsString(nome);
        ds.fieldByName("VALOR").setAsDecimal(Decimal::parse(std::to_string(item) + ".01"));
        ds.fieldByName("QUANDO").setAsDateTime(EncodeDateTime({2026, 3, 4, 5, 6, 7, 89}));
        if (item % 4 == 0) ds.fieldByName("OBS").setAsString(Win1252("observação ") + std::to_string(item));
        ds.post();
    }
    // Reads through a separate connection, so it shows only what the apply committed; columns are
    // joined by '|' and rows ended by ';', so two rows of two columns read as "1|A;2|B;".
    std::string table(const std::string& sql) {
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
    std::size_t blocksSent() const {
        std::size_t n = 0;
        // rfind at position 0 is a prefix test: a statement counts as a block only when its text
        // starts with "execute block".
        for (const auto& s : sent) n += s.rfind("execute block", 0) == 0 ? 1 : 0;
        return n;
    }
};

// What one apply leaves behind, reduced to values that compare with ==, so the row-by-row and
// block sides can be checked part by part.
struct Outcome {
    // Message of the Error the apply threw; empty when it returned normally.
    std::optional<std::string> thrown;
    // The count applyUpdates returned; stays 0 when it threw.
    int errors = 0;
    std::vector<std::string> reported; // message and values of each reported row
    std::string itens, links;
};

// Catches Error rather than letting it escape, so a throwing apply and a tolerated one are
// compared the same way; each report becomes "Kind: message [v1,v2,]" and both tables are read in
// a fixed order, so the strings depend only on the data.
Outcome Apply(Side& side, int maxErrors) {
    Outcome o;
    try {
        o.errors = side.ds.applyUpdates(maxErrors);
    } catch (const Error& e) {
        o.thrown = e.what();
    }
    for (const auto& r : side.reported) {
        std::string text = std::string(ChangeKindName(r.kind())) + ": " + r.message() + " [";
        for (const auto& v : r.values()) text += v.asString() + ",";
        o.reported.push_back(text + "]");
    }
    o.itens = side.table("select FILIAL, DOCTO, ITEM, NOME, VALOR, QUANDO, OBS from ITENS order by FILIAL, DOCTO, ITEM");
    o.links = side.table("select FILIAL, NUMNOTA, NUMPED from LINKS order by FILIAL, NUMNOTA, NUMPED");
    return o;
}

// Every part of the outcome must match, the scenario's name tagging each failure.
void ExpectSame(const Outcome& rows, const Outcome& blocks, const std::string& scenario) {
    EXPECT_EQ(blocks.thrown, rows.thrown) << scenario;
    EXPECT_EQ(blocks.errors, rows.errors) << scenario;
    EXPECT_EQ(blocks.reported, rows.reported) << scenario;
    EXPECT_EQ(blocks.itens, rows.itens) << scenario;
    EXPECT_EQ(blocks.links, rows.links) << scenario;
}

// Each scenario makes the same changes on both sides; some of them fail.
struct Scenario {
    const char* name;
    // Passed to applyUpdates: 0 throws at the first failing row, as the provider tests show, and
    // the tolerated scenarios pass -1.
    int maxErrors;
    std::function<void(Side&)> make;
    // Whether some row is reported; the test checks it against a non-empty report list.
    bool fails;
};

// 600 inserts fill two blocks of 250 rows (7 values a row) and leave a last block of 100.
const Scenario Scenarios[] = {
    {"600 inserts", 0, [](Side& s) { for (int i = 1; i <= 600; ++i) s.add(i, "ok"); }, false},
    {"a duplicate key in the middle of a block ends the apply", 0,
     [](Side& s) {
         for (int i = 1; i <= 300; ++i) s.add(i, "ok");
         // Written straight to the table after the buffer was filled, so the buffer's 157th insert
         // hits an existing key in the middle of its first block.
         s.db.exec("insert into ITENS (FILIAL, DOCTO, ITEM) values (2, '000002', 157)");
     },
     true},
    {"rows repeating a key, tolerated", -1,
     [](Side& s) {
         for (int i = 1; i <= 300; ++i) {
             s.add(i, "ok");
             // At i = 124 item 123 is added a second time and at i = 261 item 260, so two rows
             // repeat a key already in the same apply; with -1 both are reported and the rest is
             // written.
             if (i == 124 || i == 261) s.add(i - 1, "again");
         }
     },
     true},
    {"updates and deletes, one row gone, tolerated", -1,
     [](Side& s) {
         // Branch 1's items 1 to 40: those not divisible by 3 are renamed, the multiples of 3
         // deleted.
         s.openOn("select * from ITENS order by ITEM");
         for (s.ds.first(); !s.ds.eof(); s.ds.next()) {
             const auto item = s.ds.fieldByName("ITEM").asInteger();
             if (item % 3 == 0) continue;
             s.ds.edit();
             s.ds.fieldByName("NOME").setAsString("U" + std::to_string(item));
             s.ds.post();
         }
         s.ds.first();
         // The cursor advances only past a kept row, as each delete already leaves it on a
         // following row.
         while (!s.ds.eof()) {
             if (s.ds.fieldByName("ITEM").asInteger() % 3 == 0) s.ds.deleteRecord();
             else s.ds.next();
         }
         // Removed behind the dataset's back: item 20 was renamed and item 21 deleted in the
         // buffer, so both that update and that delete find no row.
         s.db.exec("delete from ITENS where ITEM = 20");
         s.db.exec("delete from ITENS where ITEM = 21");
     },
     true},
    {"300 updates, more than one block takes", 0,
     [](Side& s) {
         for (int i = 1; i <= 300; ++i) s.add(i, "ok");
         // Writes the 300 inserts during setup, before the sent list is cleared, so the changes
         // below are updates of stored rows.
         s.ds.applyUpdates(0);
         for (s.ds.first(); !s.ds.eof(); s.ds.next()) {
             s.ds.edit();
             s.ds.fieldByName("NOME").setAsString("u" + s.ds.fieldByName("ITEM").asString());
             s.ds.post();
         }
     },
     false},
    {"a table without key matched by every value, nulls included", 0,
     [](Side& s) {
         // Every LINKS row gets its NUMPED extended, so each update must find its row by all
         // stored values; the five appended rows set only NUMNOTA, leaving FILIAL and NUMPED null.
         s.openOn("select * from LINKS");
         for (s.ds.first(); !s.ds.eof(); s.ds.next()) {
             s.ds.edit();
             s.ds.fieldByName("NUMPED").setAsString(s.ds.fieldByName("NUMPED").asString() + "x");
             s.ds.post();
         }
         for (int i = 0; i < 5; ++i) {
             s.ds.append();
             s.ds.fieldByName("NUMNOTA").setAsString("00009" + std::to_string(i));
             s.ds.post();
         }
     },
     false},
};

} // namespace

TEST(BlockWrites, GiveTheOutcomeOfTheRowByRowApply) {
    for (const Scenario& scenario : Scenarios) {
        // Both sides start from identical tables; the row-by-row outcome is what the block side
        // must reproduce.
        Side rows(false), blocks(true);
        for (Side* side : {&rows, &blocks}) {
            // A document no row has: the buffer opens empty with ITENS's columns, ready for
            // inserts; some scenarios reopen on their own query.
            side->openOn("select * from ITENS where DOCTO = '999999'");
            scenario.make(*side);
            // Drops the setup's statements, including any apply a scenario makes itself.
            side->sent.clear();
        }
        const Outcome expected = Apply(rows, scenario.maxErrors);
        const Outcome got = Apply(blocks, scenario.maxErrors);
        ExpectSame(expected, got, scenario.name);
        EXPECT_EQ(!expected.reported.empty(), scenario.fails) << scenario.name;
        // The row-by-row side must never send a block, whatever the scenario.
        EXPECT_EQ(rows.blocksSent(), 0u) << scenario.name;
        // A block that fails is not seen run; it was prepared all the same.
        if (!scenario.fails) {
            // A successful apply must have reached the database as at least one block.
            EXPECT_GT(blocks.blocksSent(), 0u) << scenario.name;
        } else {
            EXPECT_GT(blocks.db.connection().statementsPrepared(), rows.db.connection().statementsPrepared())
                << scenario.name;
        }
    }
}

TEST(BlockWrites, SendManyRowsACallEachBlockTextPreparedOnce) {
    Side side(true);
    side.openOn("select * from ITENS where DOCTO = '999999'");
    for (int i = 1; i <= 1234; ++i) side.add(i, "ok");
    side.sent.clear();
    const auto preparedBefore = side.db.connection().statementsPrepared();
    side.ds.applyUpdates(0);
    // 7 values a row: full blocks of 250 rows and one of the remaining 234.
    EXPECT_EQ(side.blocksSent(), 5u);
    EXPECT_LE(side.db.connection().statementsPrepared() - preparedBefore, 4u); // two block texts, the table's columns and key
    // Items 1 to 1234 sum to 761995 and the 1234 cents add 12.34, giving 762007.34, shown with a
    // decimal comma.
    EXPECT_EQ(side.table("select count(*), sum(VALOR) from ITENS where FILIAL = 2"), "1234|762007,34;");
}

TEST(BlockWrites, BlocksOfNearbyLengthsShareOneTextAndRunOnlyTheirOwnRows) {
    // Inserts, then deletes, then updates and deletes together, in applies of 5 to 8 rows: 5 and
    // 6 rows make one text, 7 and 8 another; the padding's statements never run (a delete of no
    // row would fail its block).
    Side side(true);
    std::set<std::string> texts;
    // Each apply must succeed and go out as exactly one block; its text, the last statement sent,
    // is kept in a set, so the set's size counts the distinct texts.
    const auto apply = [&] {
        side.sent.clear();
        ASSERT_EQ(side.ds.applyUpdates(0), 0);
        ASSERT_EQ(side.blocksSent(), 1u);
        texts.insert(side.sent.back());
    };
    side.openOn("select * from ITENS where DOCTO = '999999'");
    int item = 0;
    for (int n : {5, 6, 7, 8}) {
        // Items run on from one apply to the next, 1 to 26 in all.
        for (int i = 0; i < n; ++i) side.add(++item, "ok");
        apply();
    }
    EXPECT_EQ(texts.size(), 2u);
    side.openOn("select * from ITENS where FILIAL = 1 order by ITEM");
    for (int n : {5, 6, 7, 8}) {
        side.ds.first();
        // Deleting at the first row n times removes items 1 to 5, then 6 to 11, 12 to 18 and 19 to
        // 26.
        for (int i = 0; i < n; ++i) side.ds.deleteRecord();
        apply();
    }
    // The deletes add their own two texts to the two insert ones.
    EXPECT_EQ(texts.size(), 4u);
    side.ds.first();
    // Renames items 27, 28 and 29 and leaves the cursor on 30, so the three deletes below remove
    // 30, 31 and 32: one apply of six rows mixing updates and deletes.
    for (int i = 0; i < 3; ++i) {
        side.ds.edit();
        side.ds.fieldByName("NOME").setAsString("U");
        side.ds.post();
        side.ds.next();
    }
    for (int i = 0; i < 3; ++i) side.ds.deleteRecord();
    apply();
    // Branch 2 still holds the 26 inserts: 1 + 2 + ... + 26 = 351, plus 26 cents.
    EXPECT_EQ(side.table("select count(*), sum(VALOR) from ITENS where FILIAL = 2"), "26|351,26;");
    EXPECT_EQ(side.table("select list(ITEM, ',') from (select ITEM from ITENS where FILIAL = 1 order by ITEM)"),
              "27,28,29,33,34,35,36,37,38,39,40;");
    EXPECT_EQ(side.table("select count(*) from ITENS where NOME = 'U'"), "3;");
}

TEST(BlockWrites, AnUpdateThatFindsSeveralRowsStopsTheBlockThere) {
    // Without a key every stored value finds the row: two equal rows are both changed, as one
    // statement alone would change them, and the failure names that row.
    for (bool blocks : {false, true}) {
        Side side(blocks);
        // Two equal rows with no key: an update matched by all stored values reaches both.
        side.db.exec("insert into LINKS values (7, '000007', 'TWIN')");
        side.db.exec("insert into LINKS values (7, '000007', 'TWIN')");
        side.openOn("select * from LINKS where FILIAL = 7");
        side.ds.first();
        side.ds.edit();
        side.ds.fieldByName("NUMPED").setAsString("ONE");
        side.ds.post();
        // With maxErrors 0 the update that changes two rows makes the apply throw in both modes.
        const Outcome o = Apply(side, 0);
        ASSERT_TRUE(o.thrown) << blocks;
        EXPECT_NE(o.thrown->find("changed 2 rows"), std::string::npos) << *o.thrown;
        EXPECT_EQ(o.links.find("ONE"), std::string::npos); // the apply had no transaction of the caller
    }
}

// A row of few values leaves the statement count as the limit; 120 values a row allow 100 rows,
// and a row too wide for any block still gets 1, so it can be sent.
TEST(BlockWriter, CapacityKeepsABlockWithinTheEngineLimits) {
    EXPECT_EQ(BlockWriter::Capacity(0), BlockWriter::MaxStatements);
    EXPECT_EQ(BlockWriter::Capacity(7), BlockWriter::MaxStatements);
    EXPECT_EQ(BlockWriter::Capacity(120), 100u);
    EXPECT_EQ(BlockWriter::Capacity(100000), 1u);
}

TEST(BlockWrites, AStatementOfAnotherTableGoesInTheFirstBlocksCall) {
    struct Caso {
        const char* name;
        bool duplicateRow;  // a row of the apply fails
        bool missingTable;  // the statement itself fails
    };
    // The three cases: everything succeeds, a buffer row collides with a stored key, and the extra
    // statement names a table that does not exist.
    for (const Caso c : {Caso{"both succeed", false, false}, Caso{"a row fails", true, false},
                         Caso{"the statement fails", false, true}}) {
        Side side(true);
        side.openOn("select * from ITENS where DOCTO = '999999'");
        for (int i = 1; i <= 10; ++i) side.add(i, "ok");
        if (c.duplicateRow) side.db.exec("insert into ITENS (FILIAL, DOCTO, ITEM) values (2, '000002', 5)");
        // An update of NUMPED in LINKS matched by FILIAL, with the values given below in that
        // order: NUMPED becomes SENT where FILIAL is 1.
        BlockStatement link{ChangeKind::Update, {"NUMPED"}, {{"FILIAL", false}}, {}, c.missingTable ? "NOLINKS" : "LINKS",
                            false};
        // Queued to travel with the next apply rather than sent now.
        side.provider.sendWithNextApply(link, {Value::fromString("SENT"), Value::fromInteger(1)});
        side.sent.clear();
        // -1 tolerates the duplicate row, so the apply goes on and the queued statement is still
        // written.
        const Outcome o = Apply(side, -1);
        // Called after the apply so a statement it kept back would be written now; the counts
        // below then tell whether it went with the apply.
        side.provider.sendAlone();
        const std::string links = side.table("select count(*) from LINKS where NUMPED = 'SENT'");
        // A failing statement ends the whole apply: it throws and not one row of branch 2 is left
        // written.
        if (c.missingTable) {
            EXPECT_TRUE(o.thrown) << c.name;
            EXPECT_EQ(side.table("select count(*) from ITENS where FILIAL = 2"), "0;") << c.name;
            continue;
        }
        EXPECT_EQ(links, "10;") << c.name; // the rows of branch 1
        EXPECT_EQ(o.errors, c.duplicateRow ? 1 : 0) << c.name;
        EXPECT_EQ(side.table("select count(*) from ITENS where FILIAL = 2"), "10;") << c.name; // with the row that was there before, when one fails
        if (!c.duplicateRow) {
            // Only checked when no row failed, as a failing block is not seen run.
            EXPECT_EQ(side.blocksSent(), 1u) << c.name << ": one call for the statement and the rows";
        }
    }
}

TEST(BlockWrites, AStatementMeantForAnApplyThatFailedIsNeverSentLater) {
    for (bool blocks : {false, true}) {
        Side side(blocks);
        side.openOn("select * from ITENS where DOCTO = '999999'");
        for (int i = 1; i <= 10; ++i) side.add(i, "ok");
        // Collides with the fifth buffer row, so the apply with maxErrors 0 throws.
        side.db.exec("insert into ITENS (FILIAL, DOCTO, ITEM) values (2, '000002', 5)");
        BlockStatement link{ChangeKind::Update, {"NUMPED"}, {{"FILIAL", false}}, {}, "LINKS", false};
        side.provider.sendWithNextApply(link, {Value::fromString("SENT"), Value::fromInteger(1)});
        EXPECT_TRUE(Apply(side, 0).thrown) << blocks;
        // Would send the queued statement if the failed apply had kept it.
        side.provider.sendAlone();
        // With the colliding row gone the ten pending inserts apply cleanly, yet the statement
        // meant for the failed apply stays unsent.
        side.db.exec("delete from ITENS where FILIAL = 2");
        EXPECT_EQ(side.ds.applyUpdates(0), 0) << blocks;
        side.provider.sendAlone();
        EXPECT_EQ(side.table("select count(*) from ITENS where FILIAL = 2"), "10;") << blocks;
        EXPECT_EQ(side.table("select count(*) from LINKS where NUMPED = 'SENT'"), "0;") << blocks;
    }
}
