// A save killed (SIGKILL) at several moments leaves nothing of itself in the database; a new
// start, a load and a save then write every invoice exactly once. The save runs in a child
// process (this program started again) that reports its progress through a pipe and, at the
// chosen moment, waits for its parent, which kills it there or lets it run on and kills it while
// it is busy. Both through the embedded engine and through the Firebird server on 127.0.0.1, where
// a site's workstations reach the database.
#include "ChildProcess.h"
#include "DemoDatabaseFile.h"
#include "SaveRows.h"
#include "SaveMoment.h"

#include "datamodule/TDM.h"
#include "db/DemoData.h"
#include "db/ErpSchema.h"
#include "platform/core/DateTime.h"
#include "platform/core/UserMessages.h"
#include "platform/core/Win1252.h"
#include "platform/ini/ExecutablePath.h"
#include "support/MessageRecorder.h"
#include "support/ServerDatabase.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

namespace fat::test {
namespace {

constexpr int Invoices = 2000;
constexpr const char* ChildTest = "DISABLED_KilledSaveChild.LoadsAndSaves";

TDateTime Hoje() { return EncodeDate(2024, 5, 10); }

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// What the child reports once every buffer is filled (at the first insert statement).
struct Buffers {
    std::int64_t copies = 0, links = 0, receivables = 0, itemCopies = 0, stamps = 0, refused = 0;
    SaveRows rows() const { return {copies, links, receivables, itemCopies, stamps}; }
};

// --- the child ---------------------------------------------------------------------------

TEST(DISABLED_KilledSaveChild, LoadsAndSaves) {
    const char* dir = std::getenv("FAT_KILL_PROGRAM_DIR");
    const char* at = std::getenv("FAT_KILL_AT"); // a SaveMoment
    if (!dir || !at) GTEST_SKIP() << "started only by KilledSave";

    SetTodayFunction(&Hoje);
    ini::SetExecutablePathForTesting(std::string(dir) + "/faturamento");
    MessageRecorder refusals; // boxes shown before the apply: none, they wait for the transaction's end
    TDM dm;
    dm.DataModuleCreate();
    dm.sqlCon.setFewCalls(true); // the writes in blocks at both locations
    dm.AbrirNotasPendentes("", 0, 0);
    ParentLink::send("loaded " + std::to_string(dm.cdsGera.recordCount()));

    SaveMoment moment(dm, at, [](const std::string& kind, std::int64_t n) {
        ParentLink::send("at " + kind + " " + std::to_string(n));
        ParentLink::waitForParent();
        ParentLink::send("running");
    });
    bool reported = false;
    moment.beforeCheck = [&](const SaveStatement& statement) {
        if (statement.kind == "stamp" || reported) return;
        reported = true;
        ParentLink::send("buffers " + std::to_string(dm.cdsNF100.recordCount()) + " " +
                         std::to_string(dm.cdsNP100.recordCount()) + " " + std::to_string(dm.cdsDup.recordCount()) + " " +
                         std::to_string(dm.cdsItensNS.recordCount()) + " " + std::to_string(moment.seen("stamp")) + " " +
                         std::to_string(refusals.boxes.size()));
    };
    dm.GravarNotasPendentes();
    ParentLink::send("saved");
}

// --- the parent --------------------------------------------------------------------------

// Where the database of a killed save lives: a file the child opens itself through the embedded
// engine, or a database of the Firebird server on 127.0.0.1, where the killed child's
// attachment is the server's to clean up.
enum class Where { Embedded, Server };
const char* NameOf(Where where) { return where == Where::Embedded ? "Embedded" : "Server"; }
void PrintTo(Where where, std::ostream* out) { *out << NameOf(where); }

struct KilledSave : ::testing::TestWithParam<Where> {
    TempDir programDir;
    std::string location;
    std::optional<ServerDatabaseFile> serverFile;

    void SetUp() override {
        // Made through the embedded engine, which is much faster than statement by statement over
        // the network; a database on the server is then handed to the server's user.
        std::string file = programDir.file("erp.fdb");
        if (GetParam() == Where::Server) {
            std::string dir;
            FAT_REQUIRE_SERVER_DIR(dir);
            serverFile.emplace(dir, "killed-save");
            file = serverFile->path();
        }
        const auto start = std::chrono::steady_clock::now();
        CreateDemoDatabaseFile(file, Invoices);
        location = file;
        if (serverFile) {
            serverFile->giveToServer();
            location = serverFile->location();
        }
        std::ofstream(programDir.file("faturamento.ini"))
            << "[BDADOS]\nDB=" << location << "\nCHAVE=1\n[Banco]\nVersaoFirebird=3\n";
        std::printf("[ reliability ] %d invoices generated in %.2f s for %s\n", Invoices, Seconds(start),
                    location.c_str());
    }
    ~KilledSave() override {
        SetTodayFunction({});
        ini::SetExecutablePathForTesting("");
    }

    // The rows a save adds, read through an attachment of its own that is closed again (the
    // embedded engine lets one process at a time open the file).
    SaveRows rows() const {
        sql::Connection c;
        TestDatabase::configure(c, location);
        c.open();
        return CountSaveRows(c);
    }
};

struct Moment {
    const char* what;
    // FAT_KILL_AT of the child, from what the save writes (known once a first child filled its
    // buffers).
    std::function<std::string(const Buffers&)> at;
    bool running; // let it go on and kill it while it runs, rather than where it waits
};

std::string At(const char* kind, std::int64_t n) { return std::string(kind) + " " + std::to_string(std::max<std::int64_t>(n, 1)); }
std::function<std::string(const Buffers&)> Fixed(const char* at) {
    return [at](const Buffers&) { return std::string(at); };
}

TEST_P(KilledSave, NothingOfAKilledSaveRemainsAndTheNextSaveWritesEverythingExactlyOnce) {
    // Spread over the walk (the copies posted into their buffer), the stamps and each buffer's
    // inserts, where statements wait between one another and while they run. The first moment
    // lies past the walk, so that the buffers' sizes are known for the others.
    const std::vector<Moment> moments = {
        {"right after the first insert statement of the copies", Fixed("NOTASAI 1"), false},
        {"during the walk, at its first copy", Fixed("copy 1"), false},
        {"during the walk, a third of the copies made, killed while running",
         [](const Buffers& b) { return At("copy", b.copies / 3); }, true},
        {"after the first stamp statement", Fixed("stamp 1"), false},
        {"half of the stamps sent, killed while running", [](const Buffers& b) { return At("stamp", b.stamps / 2); }, true},
        {"after the last stamp statement", [](const Buffers& b) { return At("stamp", b.stamps); }, false},
        {"between two statements of copies, half of them sent", Fixed("NOTASAI half"), false},
        {"while the order links are sent, half of them sent", Fixed("NOTASAI_PEDVEND half"), true},
        {"after the last order link, before the receivables", Fixed("NOTASAI_PEDVEND last"), false},
        {"while the receivables are sent, half of them sent", Fixed("DUPLICATAS half"), true},
        {"while the item copies are sent, a third of them sent",
         [](const Buffers& b) { return At("ITENSNS", b.itemCopies / 3); }, true},
        {"after the last item copy, only the commit left", Fixed("ITENSNS last"), false},
    };
    const SaveRows before = rows();
    std::int64_t loaded = -1;
    std::optional<Buffers> buffers;
    const auto all = std::chrono::steady_clock::now();
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        const auto start = std::chrono::steady_clock::now();
        const std::string at = m.at(buffers.value_or(Buffers{}));
        ChildProcess child(ChildTest, {{"FAT_KILL_PROGRAM_DIR", programDir.path().string()}, {"FAT_KILL_AT", at}});
        bool killed = false;
        while (!killed) {
            const auto line = child.readLine();
            ASSERT_TRUE(line) << "the child ended before the moment (status " << child.wait() << ")";
            std::istringstream in(*line);
            std::string word;
            in >> word;
            if (word == "loaded") {
                std::int64_t n = 0;
                in >> n;
                if (loaded >= 0) {
                    EXPECT_EQ(n, loaded) << "every start loads the same pending invoices";
                }
                loaded = n;
            } else if (word == "buffers") {
                Buffers b;
                in >> b.copies >> b.links >> b.receivables >> b.itemCopies >> b.stamps >> b.refused;
                EXPECT_EQ(b.refused, 0) << "a refusal's box waits until the save's transaction has ended";
                if (buffers) {
                    EXPECT_EQ(b.rows(), buffers->rows()) << "every start fills the same buffers";
                } else {
                    std::cout << "[ reliability ] the save writes " << b.rows() << "\n";
                }
                buffers = b;
            } else if (word == "at") {
                if (m.running) {
                    child.resume();
                    ASSERT_EQ(child.readLine(), "running");
                }
                const int status = child.kill();
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
                killed = true;
            } else {
                FAIL() << "the save ended before it was killed at " << at << ": " << *line;
            }
        }
        EXPECT_EQ(rows(), before) << "nothing of the killed save may remain";
        std::printf("[ reliability ] killed %s (%s) after %.2f s\n", m.what, at.c_str(), Seconds(start));
    }
    std::printf("[ reliability ] %zu killed saves in %.2f s\n", moments.size(), Seconds(all));
    ASSERT_TRUE(buffers);
    ASSERT_GT(buffers->copies, Invoices / 4) << "the save must have enough to write for the moments to fall inside it";

    // A new start, a load and a save write what the killed saves were about to write, once.
    MessageRecorder messages;
    SetTodayFunction(&Hoje);
    ini::SetExecutablePathForTesting(programDir.file("faturamento"));
    auto start = std::chrono::steady_clock::now();
    TDM dm;
    dm.DataModuleCreate();
    dm.sqlCon.setFewCalls(true); // the writes in blocks at both locations
    dm.AbrirNotasPendentes("", 0, 0);
    EXPECT_EQ(dm.cdsGera.recordCount(), loaded);
    std::printf("[ reliability ] new start and load of %lld invoices: %.2f s\n", static_cast<long long>(loaded),
                Seconds(start));
    start = std::chrono::steady_clock::now();
    dm.GravarNotasPendentes();
    std::printf("[ reliability ] their save: %.2f s\n", Seconds(start));
    const SaveRows after = CountSaveRows(dm.sqlCon);
    EXPECT_EQ(after - before, buffers->rows());
    // The refusals the killed saves never showed come once this save has ended.
    EXPECT_FALSE(messages.boxes.empty());
    for (const auto& box : messages.boxes)
        EXPECT_EQ(box.text.rfind(Win1252("Situação da duplicata não informada na NF "), 0), 0u) << box.text;

    // What was written is no longer pending, and saving the rest again adds nothing.
    dm.AbrirNotasPendentes("", 0, 0);
    EXPECT_EQ(dm.cdsGera.recordCount(), loaded - buffers->stamps);
    dm.GravarNotasPendentes();
    EXPECT_EQ(CountSaveRows(dm.sqlCon), after);
}

INSTANTIATE_TEST_SUITE_P(Locations, KilledSave, ::testing::Values(Where::Embedded, Where::Server),
                         [](const ::testing::TestParamInfo<Where>& info) { return NameOf(info.param); });

} // namespace
} // namespace fat::test
