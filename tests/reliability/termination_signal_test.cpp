// The program ends when the desktop asks it to (SIGTERM at a logout or shutdown, SIGINT from a
// terminal, SIGHUP when the terminal goes) as it does when its main window is closed: exit code
// 0 within a few seconds, the database closed and free for the next process, and a save that was
// running either whole in the database or not at all.
#include "ChildProcess.h"
#include "DemoDatabaseFile.h"
#include "SaveRows.h"
#include "SaveStatements.h"

#include "billing/TfrmProcessaNF.h"
#include "datamodule/TDM.h"
#include "db/DemoData.h"
#include "db/ErpSchema.h"
#include "platform/core/DateTime.h"
#include "platform/ini/ExecutablePath.h"
#include "platform/ui/DateBox.h"
#include "shell/Programa.h"
#include "shell/Startup.h"
#include "shell/TForm1.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fat::test {
namespace {

using Clock = std::chrono::steady_clock;

// The exit status of a process once it ended, or nullopt when it still runs after `limit`.
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) return std::nullopt;
        if (Clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Whether the process catches a signal (its handler is installed), from /proc.
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1u;
    return false;
}

std::string Describe(int status) {
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Whether a database can be opened by this process (the embedded engine lets one process at a
// time have the file).
bool Openable(const std::string& location, std::string& error) {
    try {
        sql::Connection c;
        TestDatabase::configure(c, location);
        c.open();
        c.close();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// The installed program: the binary copied into a folder of its own with its INI file beside it.
struct InstalledProgram {
    TempDir dir;
    std::string program = dir.file("faturamento");
    explicit InstalledProgram(const std::string& location) {
        std::filesystem::copy_file(FAT_PROGRAM_PATH, program);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        std::ofstream(dir.file("faturamento.ini"))
            << "[BDADOS]\nDB=" << location << "\nCHAVE=1\n[Banco]\nVersaoFirebird=3\n";
    }
    // Started with the offscreen platform, its standard error into a file of the folder.
    pid_t start() const {
        const std::string err = dir.file("stderr.txt");
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            if (FILE* f = std::freopen(err.c_str(), "w", stderr)) (void)f;
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    std::string errors() const {
        std::ifstream in(dir.file("stderr.txt"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST(TerminationSignals, EndTheRunningProgramWithCodeZeroAndTheDatabaseClosed) {
    TestDatabase db;
    db.exec("insert into CONFIG (NOME_EMPRESA, TPFATUR, GERARCOPIADUP) values ('DEMO', 'T', 'N')");
    db.connection().close();
    InstalledProgram installed(db.location());
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = installed.start();
        ASSERT_GT(pid, 0);
        // Up once its own handler is in place (after the connection): SIGHUP is caught by
        // nothing else.
        const auto up = Clock::now() + std::chrono::seconds(30);
        while (!Catches(pid, SIGHUP) && Clock::now() < up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!Catches(pid, SIGHUP)) {
            ::kill(pid, SIGKILL);
            WaitFor(pid, std::chrono::seconds(5));
            FAIL() << "the program never came up: " << installed.errors();
        }
        std::string busy;
        EXPECT_FALSE(Openable(db.location(), busy)) << "the program should hold the database";

        const auto sent = Clock::now();
        ::kill(pid, signal);
        const std::optional<int> status = WaitFor(pid, std::chrono::seconds(5));
        if (!status) {
            ::kill(pid, SIGKILL);
            WaitFor(pid, std::chrono::seconds(5));
            FAIL() << "still running 5 s after the signal";
        }
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Describe(*status) << installed.errors();
        std::printf("[ termination ] %s: ended in %.2f s\n", strsignal(signal),
                    std::chrono::duration<double>(Clock::now() - sent).count());
        std::string error;
        EXPECT_TRUE(Openable(db.location(), error)) << error;
    }
}

// --- a save under way ----------------------------------------------------------------------

constexpr int Invoices = 1000;
constexpr const char* ChildTest = "DISABLED_TerminationChild.SavesUntilAsked";
TDateTime Hoje() { return EncodeDate(2024, 5, 10); }

// The program as main() runs it, on the folder of its parent: the billing window opened, all
// pending invoices loaded, "Gravar" pressed. At the save's first write to the database it tells
// its parent and waits; the parent sends SIGTERM and lets it go on.
TEST(DISABLED_TerminationChild, SavesUntilAsked) {
    const char* dir = std::getenv("FAT_TERM_PROGRAM_DIR");
    if (!dir) GTEST_SKIP() << "started only by TerminationSignals";
    SetTodayFunction(&Hoje);
    ini::SetExecutablePathForTesting(std::string(dir) + "/faturamento");
    std::unique_ptr<MessageRecorder> boxes;
    const int code = ExecutarPrograma([&boxes](TAplicacao& app) {
        boxes = std::make_unique<MessageRecorder>(); // refusals must not wait for a user
        app.Form1->AbrirFaturamento();
        auto* w = app.Form1->findChild<TfrmProcessaNF*>();
        w->deEmisIni->clear();
        w->btProc->click();
        ParentLink::send("loaded " + std::to_string(app.DM->cdsGera.recordCount()));
        std::int64_t stamps = 0;
        bool told = false;
        app.DM->sqlCon.setStatementObserver([&](const std::string& sqlText, const std::vector<Value>& params) {
            const SaveStatement statement = KindOf(sqlText, params);
            if (statement.kind == "stamp") stamps += statement.rows;
            if (told || statement.kind.empty() || statement.kind == "stamp") return;
            told = true;
            // Every buffer is filled now: what a whole save writes.
            TDM& dm = *app.DM;
            ParentLink::send("applying " + std::to_string(dm.cdsNF100.recordCount()) + " " +
                             std::to_string(dm.cdsNP100.recordCount()) + " " + std::to_string(dm.cdsDup.recordCount()) +
                             " " + std::to_string(dm.cdsItensNS.recordCount()) + " " + std::to_string(stamps));
            ParentLink::waitForParent();
        });
        w->btGravar->click();
        app.DM->sqlCon.setStatementObserver({});
        ParentLink::send("saved");
    });
    ParentLink::send("ended " + std::to_string(code));
    EXPECT_EQ(code, 0);
}

TEST(TerminationSignals, DuringASaveTheSaveIsWholeOrAbsentAndTheProgramEnds) {
    TempDir programDir;
    const std::string location = programDir.file("erp.fdb");
    CreateDemoDatabaseFile(location, Invoices);
    std::ofstream(programDir.file("faturamento.ini")) << "[BDADOS]\nDB=" << location << "\nCHAVE=1\n[Banco]\nVersaoFirebird=3\n";
    const auto count = [&] {
        sql::Connection c;
        TestDatabase::configure(c, location);
        c.open();
        return CountSaveRows(c);
    };
    const SaveRows before = count();

    ChildProcess child(ChildTest, {{"FAT_TERM_PROGRAM_DIR", programDir.path().string()}});
    std::int64_t loaded = 0;
    SaveRows whole;
    for (;;) {
        const auto line = child.readLine();
        ASSERT_TRUE(line) << "the child ended early (" << Describe(child.wait()) << ")";
        std::istringstream in(*line);
        std::string word;
        in >> word;
        if (word == "loaded") in >> loaded;
        ASSERT_NE(word, "saved") << "the save ended before its first insert (it failed, or had nothing to write)";
        if (word == "applying") {
            in >> whole.copies >> whole.links >> whole.receivables >> whole.itemCopies >> whole.stamped;
            break;
        }
    }
    ASSERT_GT(loaded, Invoices / 2);
    const auto sent = Clock::now();
    ::kill(child.pid(), SIGTERM);
    child.resume();
    std::vector<std::string> lines;
    while (const auto line = child.readLine()) lines.push_back(*line);
    const std::optional<int> status = WaitFor(child.pid(), std::chrono::seconds(5));
    ASSERT_TRUE(status) << "still running 5 s after the signal";
    const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    std::printf("[ termination ] SIGTERM during a save of %lld invoices: ended in %.2f s\n",
                static_cast<long long>(loaded), seconds);
    EXPECT_LT(seconds, 5.0);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Describe(*status);
    EXPECT_EQ(lines, (std::vector<std::string>{"saved", "ended 0"}));

    const SaveRows written = count() - before;
    EXPECT_GT(whole.stamped, 0);
    EXPECT_TRUE(written == SaveRows{} || written == whole) << "half a save: " << written << " of " << whole;
}

} // namespace
} // namespace fat::test
