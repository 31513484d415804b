/*
 * Tests Conectar in directory mode, where the INI file names a local HTTP test server as the
 * directory server and that server answers with a JSON list of companies and their databases,
 * encoded with EncodeDirectoryResponse. A fake chooser replaces the selection dialog and records
 * every list of names it was offered. The fixture's recorders capture message boxes and the
 * process-end codes, and ending the process surfaces as a thrown ProcessEnded. Successful cases
 * check which database the connection opened and whether the dialog was shown; failing cases check
 * for exactly one error box, exit code 0 and a closed connection. They also check that the box
 * names the host but quotes nothing from the answer.
 */
#include "DataModuleFixture.h"

#include "directory/DatabaseChooser.h"
#include "directory/QDXConnection.h"
#include "directory/ResponseCodec.h"
#include "platform/net/HttpClient.h"
#include "support/HttpTestServer.h"

using namespace fat;

namespace {

// Answers the list request with a fixed JSON text, encoded as the directory server does.
test::HttpTestServer::Handler ListHandler(std::string json) {
    // The JSON is moved into the lambda, and every request, whatever it contains, gets status 200
    // with the same encoded body.
    return [json = std::move(json)](const test::HttpRequestRecord&) {
        return test::HttpCannedResponse{200, "OK", {}, directory::EncodeDirectoryResponse(json, 17)};
    };
}

// Builds one database entry with id 1 and parent 0; the tests use type "G" for main databases and
// "O" for others, as the failure for a list holding only "O" entries shows.
std::string Database(const std::string& host, const char* type, const char* description) {
    return R"({"id": 1, "host": ")" + host + R"(", "password": "fennelrot", "type": ")" + type +
           R"(", "description": ")" + description + R"(", "parent": 0})";
}

struct FakeChooser : directory::DatabaseChooser {
    Choice answer;
    std::vector<std::vector<std::string>> offered;
    // Ignores its second argument and returns the preset answer regardless of the names offered.
    Choice Choose(const std::vector<std::string>& descriptions, int) override {
        offered.push_back(descriptions);
        return answer;
    }
};

struct DirectoryMode : test::DataModuleFixture {
    test::HttpTestServer server;
    FakeChooser chooser;
    test::ProcessEndRecorder ending;
    // The chooser is installed on the shared QDXConnection for the test's lifetime and detached in
    // the destructor, so no later test reaches a destroyed chooser.
    DirectoryMode() { directory::QDXConnection().SetDatabaseChooser(&chooser); }
    ~DirectoryMode() override { directory::QDXConnection().SetDatabaseChooser(nullptr); }
    // Port 0 means the test server's own port; a nonzero port lets a case point the INI at a port
    // where nothing listens. The BDADOS path is not what gets opened, since the database comes
    // from the directory list.
    void serve(const std::string& json, int port = 0) {
        server.setHandler(ListHandler(json));
        writeIni("[QDXSERVER]\nHOST=127.0.0.1:" + std::to_string(port ? port : server.port()) +
                 "\n[BDADOS]\nDB=/never/used.fdb\n[Banco]\nVersaoFirebird=3\n");
    }
    void expectFailureBox() {
        // ASSERT returns only from this helper, so callers that go on to read boxes[0] check the
        // size again themselves.
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].caption, "Falha ao conectar.");
        EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Error);
        EXPECT_FALSE(messages.boxes[0].text.empty());
        EXPECT_EQ(ending.codes, std::vector<int>{0});
        EXPECT_FALSE(dm.sqlCon.connected());
    }
};

} // namespace

TEST_F(DirectoryMode, OneCompanyTakesItsFirstMainDatabaseWithoutADialog) {
    // The "O" entry comes first, then two "G" entries; the first "G" one, the test database, is
    // chosen, and with a single company no dialog is shown.
    serve(R"([{"codigo": 1, "nome": "Alfa", "bancos": [)" + Database("/other/kind2.fdb", "O", "Outro") + "," +
          Database(db.location(), "G", "Principal") + "," + Database("/second/main.fdb", "G", "Segundo") + "]}]");
    dm.Conectar();
    EXPECT_TRUE(dm.sqlCon.connected());
    EXPECT_EQ(dm.sqlCon.param("Database"), db.location());
    EXPECT_EQ(dm.sqlCon.DriverName, "DevartInterBase"); // the version is not read in this mode
    EXPECT_TRUE(chooser.offered.empty());
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(DirectoryMode, TwoCompaniesAskTheUser) {
    serve(R"([{"codigo": 1, "nome": "Alfa", "bancos": [)" + Database("/alfa.fdb", "G", "Alfa") + R"(]},
              {"codigo": 2, "nome": "Beta", "bancos": [)" + Database(db.location(), "G", "Beta") + "]}]");
    // Index 1 selects the second company, Beta, whose only database is the test database.
    chooser.answer = {directory::DialogResult::Ok, 1};
    dm.Conectar();
    ASSERT_EQ(chooser.offered.size(), 1u);
    EXPECT_EQ(chooser.offered[0], (std::vector<std::string>{"Alfa", "Beta"}));
    EXPECT_EQ(dm.sqlCon.param("Database"), db.location());
    EXPECT_TRUE(dm.sqlCon.connected());
}

TEST_F(DirectoryMode, CancellingTheChoiceEndsTheProcessWithoutAMessage) {
    serve(R"([{"codigo": 1, "nome": "A", "bancos": []}, {"codigo": 2, "nome": "B", "bancos": []}])");
    // Cancel ends the process with code 0 and no box, unlike Ok with index -1, which shows the
    // failure box.
    chooser.answer = {directory::DialogResult::Cancel, -1};
    EXPECT_THROW(dm.Conectar(), test::ProcessEnded);
    EXPECT_EQ(ending.codes, std::vector<int>{0});
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(DirectoryMode, FailuresShowTheBoxAndEndTheProcess) {
    struct Case { const char* name; std::string json; bool unreachable; directory::DatabaseChooser::Choice answer; };
    const Case cases[] = {
        {"unreachable", "[]", true, {}},
        {"empty list", "[]", false, {}},
        {"no main database", R"([{"codigo": 1, "nome": "A", "bancos": [)" + Database("/x.fdb", "O", "X") + "]}]", false, {}},
        {"confirmed with nothing", R"([{"codigo": 1, "nome": "A", "bancos": []}, {"codigo": 2, "nome": "B", "bancos": []}])",
         false, {directory::DialogResult::Ok, -1}},
        {"not json", "<html>", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorders and the chooser answer belong to the fixture and persist across loop
        // rounds, so each round clears them before calling Conectar again.
        messages.boxes.clear();
        ending.codes.clear();
        chooser.answer = c.answer;
        serve(c.json, c.unreachable ? test::HttpTestServer::unusedPort() : 0);
        EXPECT_THROW(dm.Conectar(), test::ProcessEnded);
        expectFailureBox();
    }
}

namespace {

// An answer that is no list of companies, yet holds what the scrambling keeps from the user.
const std::string Secret = R"({"host": "/segredo/banco.fdb", "password": "fennelrot"})";

TEST_F(DirectoryMode, TheFailureBoxSaysInPortugueseWhatFailedAndNeverQuotesTheAnswer) {
    struct Case {
        const char* what;
        test::HttpTestServer::Handler handler; // none: nothing listens on the port
        std::string expected;                  // "{host}" stands for the INI file's host
        int timeoutMs = directory::TQDXConnection::kReadTimeoutMs;
    };
    // A non-200 status gets the reason phrase "Erro"; delayMs holds back the reply so a read
    // timeout can fire first.
    const auto answer = [](int status, std::string body, int delayMs = 0) -> test::HttpTestServer::Handler {
        return [=](const test::HttpRequestRecord&) {
            test::HttpCannedResponse r{status, status == 200 ? "OK" : "Erro", {}, body};
            r.delayMs = delayMs;
            return r;
        };
    };
    const std::string listaValida = directory::EncodeDirectoryResponse(
        R"([{"codigo": 1, "nome": "Alfa", "bancos": [)" + Database("/segredo/outro.fdb", "O", "Outro") + "]}]", 3);
    // Secret is served unencoded, encoded, under an error status, and as a list cut short, so
    // every failure path is checked against leaking the host or the password.
    const std::vector<Case> cases = {
        {"server not reached", {}, "N\xE3o foi poss\xEDvel conectar com o servidor de diret\xF3rio {host}."},
        {"no answer within the timeout", answer(200, directory::EncodeDirectoryResponse(Secret, 1), 3000),
         "N\xE3o houve resposta do servidor de diret\xF3rio {host} em 1 segundo.", 300},
        {"HTTP status", answer(500, Secret), "O servidor de diret\xF3rio {host} respondeu com o status HTTP 500."},
        {"an answer that is no list", answer(200, directory::EncodeDirectoryResponse(Secret, 5)),
         "A resposta do servidor de diret\xF3rio {host} n\xE3o \xE9 uma lista de empresas v\xE1lida."},
        {"a list cut short", answer(200, directory::EncodeDirectoryResponse("[" + Secret, 5)),
         "A resposta do servidor de diret\xF3rio {host} n\xE3o \xE9 uma lista de empresas v\xE1lida."},
        {"an answer that is not encoded", answer(200, "[" + Secret + "]"),
         "A resposta do servidor de diret\xF3rio {host} n\xE3o \xE9 uma lista de empresas v\xE1lida."},
        {"no company", answer(200, directory::EncodeDirectoryResponse("[]", 2)),
         "Nenhuma empresa foi recebida do servidor de diret\xF3rio {host}."},
        {"no database of the main kind", answer(200, listaValida),
         "A empresa informada pelo servidor de diret\xF3rio {host} n\xE3o tem banco de dados do tipo principal."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.boxes.clear();
        ending.codes.clear();
        // A case without a handler gets an unused port, so the connection itself fails before any
        // answer is read.
        const int port = c.handler ? server.port() : test::HttpTestServer::unusedPort();
        serve("[]", port);
        if (c.handler) server.setHandler(c.handler);
        // The read timeout belongs to the shared QDXConnection, so it is set per case and restored
        // after the call; an EXPECT failure does not return early, so the restore always runs.
        directory::QDXConnection().Http().setReadTimeoutMs(c.timeoutMs);
        EXPECT_THROW(dm.Conectar(), test::ProcessEnded);
        directory::QDXConnection().Http().setReadTimeoutMs(directory::TQDXConnection::kReadTimeoutMs);
        expectFailureBox();
        if (messages.boxes.empty()) continue;
        std::string expected = c.expected;
        expected.replace(expected.find("{host}"), 6, "127.0.0.1:" + std::to_string(port));
        const std::string& text = messages.boxes[0].text;
        EXPECT_EQ(text, expected);
        // Besides the password and the database path pieces, the box must not contain the request
        // line or a URL.
        for (const char* secret : {"fennelrot", "segredo", ".fdb", "password", "HTTP GET", "http://"})
            EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

TEST_F(DirectoryMode, AChoiceConfirmedWithoutAnEntryIsSaidInPortuguese) {
    serve(R"([{"codigo": 1, "nome": "A", "bancos": []}, {"codigo": 2, "nome": "B", "bancos": []}])");
    // Ok with index -1 means the dialog was confirmed with no entry chosen, which gets its own
    // message.
    chooser.answer = {directory::DialogResult::Ok, -1};
    EXPECT_THROW(dm.Conectar(), test::ProcessEnded);
    expectFailureBox();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Nenhum banco de dados foi selecionado.");
}

} // namespace
