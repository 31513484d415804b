// The network between a workstation and the Firebird server breaks in the middle of a save: the
// delay proxy between them resets both ends of the connection at a chosen moment of the walk,
// the stamps or the buffers' inserts. The save ends with the connection's error, nothing of it
// remains on the server, and the next save, on a new connection after a new load, writes what an
// undisturbed save writes, once.
#include "SaveMoment.h"
#include "ServerSaveFixture.h"

#include "platform/core/Win1252.h"

#include <chrono>
#include <cstdio>

namespace fat::test {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

struct DroppedConnection : ServerSaveFixture {};

TEST_F(DroppedConnection, TheSaveEndsWithTheConnectionsErrorLeavesNothingAndTheNextSaveWritesEverythingOnce) {
    makeModel(400);
    const Reference reference = embeddedSave();
    ASSERT_GT(reference.rows.size(), untouched.size() + 600) << "the save must write enough for the moments to fall inside it";

    tools::DelayProxy proxy(3050, std::chrono::microseconds(0));
    proxy.start();
    const char* const moments[] = {
        "copy 40",         // during the walk
        "stamp 1",         // after the first stamp statement
        "NOTASAI 1",       // after the first insert statement of the copies
        "DUPLICATAS half", // while the receivables are sent
        "ITENSNS last",    // only the commit left
    };
    int n = 0;
    for (const char* at : moments) {
        SCOPED_TRACE(at);
        const auto start = Clock::now();
        const auto file = serverCopy("dropped-" + std::to_string(++n));
        std::string error;
        {
            MessageRecorder refusals;
            auto dm = startAndLoad(throughProxy(proxy, *file));
            ASSERT_EQ(dm->cdsGera.recordCount(), reference.loaded);
            SaveMoment moment(*dm, at, [&proxy](const std::string&, std::int64_t) { proxy.cutConnections(); });
            try {
                dm->GravarNotasPendentes();
            } catch (const std::exception& e) {
                error = e.what();
            }
            ASSERT_TRUE(moment.reached()) << "the save ended before the moment";
            // The refusals found before the break are still told, after the transaction's end.
            for (const auto& box : refusals.boxes)
                EXPECT_EQ(box.text.rfind(Win1252("Situação da duplicata não informada na NF "), 0), 0u) << box.text;
        }
        std::printf("[ reliability ] connection cut at %s: \"%s\"\n", at, error.c_str());
        // The client library's own text (the user sees it in the standard error box): the
        // request that met the broken connection was being sent or its answer read.
        // Said in Portuguese, with the client library's own text after it and no row blamed. Cut
        // after the last block, the loss shows at the commit, whose outcome the program cannot know.
        const std::string during = Win1252("A conexão com o banco de dados foi perdida durante a gravação. Nada foi "
                                           "gravado: abra as notas pendentes novamente.\n");
        const std::string committing = Win1252("A conexão com o banco de dados foi perdida ao confirmar a gravação: "
                                               "abra as notas pendentes novamente para ver se foram gravadas.\n");
        const std::string& said = error.rfind(committing, 0) == 0 ? committing : during;
        EXPECT_EQ(error.rfind(said, 0), 0u) << error;
        const std::string library = error.substr(std::min(error.size(), said.size()));
        EXPECT_TRUE(library == "Error writing data to the connection." || library == "Error reading data from the connection.")
            << error;

        // Seen through a connection of its own, not through the proxy: nothing of the save.
        {
            sql::Connection c;
            TestDatabase::configure(c, file->location());
            c.open();
            EXPECT_EQ(RowsDiffer(WrittenRows(c), untouched), "") << "something of the broken save remained";
        }
        // A new start, a load and a save: exactly what the undisturbed save wrote.
        MessageRecorder messages;
        auto dm = startAndLoad(throughProxy(proxy, *file));
        EXPECT_EQ(dm->cdsGera.recordCount(), reference.loaded);
        dm->GravarNotasPendentes();
        EXPECT_EQ(RowsDiffer(WrittenRows(dm->sqlCon), reference.rows), "") << "the next save against an undisturbed one";
        std::printf("[ reliability ] ... and the next save wrote everything once; %.2f s in all\n", Seconds(start));
    }
}

} // namespace
} // namespace fat::test
