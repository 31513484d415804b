#pragma once
// A demo database made once through the embedded engine, and saves run on copies of it: one
// through the embedded engine, whose rows are the reference, and others on the Firebird server
// on 127.0.0.1, reached through the delay proxy. Every save starts the data module as a
// workstation does (INI file beside the program), loads the pending invoices and saves them.
// "Today" is 10/05/2024.
#include "DemoDatabaseFile.h"
#include "WrittenRows.h"

#include "datamodule/TDM.h"
#include "delay_proxy/DelayProxy.h"
#include "platform/core/DateTime.h"
#include "platform/ini/ExecutablePath.h"
#include "support/MessageRecorder.h"
#include "support/ServerDatabase.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fat::test {

struct ServerSaveFixture : ::testing::Test {
    static TDateTime Hoje() { return EncodeDate(2024, 5, 10); }

    TempDir dir;
    std::string serverDir;
    std::string model;                  // the demo database every copy starts from
    std::vector<std::string> untouched; // its rows of the kinds a save writes, before any save

    void SetUp() override {
        FAT_REQUIRE_SERVER_DIR(serverDir);
        SetTodayFunction(&Hoje);
    }
    ~ServerSaveFixture() override {
        SetTodayFunction({});
        ini::SetExecutablePathForTesting("");
    }

    void makeModel(int invoices) {
        model = dir.file("model.fdb");
        CreateDemoDatabaseFile(model, invoices);
        sql::Connection c;
        TestDatabase::configure(c, model);
        c.open();
        untouched = WrittenRows(c);
    }

    // A copy of the model on the server, under a name of its own (the server may still hold an
    // earlier copy open while it cleans up a broken attachment).
    std::unique_ptr<ServerDatabaseFile> serverCopy(const std::string& name) {
        auto file = std::make_unique<ServerDatabaseFile>(serverDir, name);
        std::filesystem::copy_file(model, file->path(), std::filesystem::copy_options::overwrite_existing);
        file->giveToServer();
        return file;
    }
    static std::string throughProxy(const tools::DelayProxy& proxy, const ServerDatabaseFile& file) {
        return "127.0.0.1/" + std::to_string(proxy.port()) + ":" + file.path();
    }

    // The data module started on `location`, as the program starts it, with the pending invoices loaded.
    std::unique_ptr<TDM> startAndLoad(const std::string& location) {
        std::ofstream(dir.file("faturamento.ini"))
            << "[BDADOS]\nDB=" << location << "\nCHAVE=1\n[Banco]\nVersaoFirebird=3\n";
        ini::SetExecutablePathForTesting(dir.file("faturamento"));
        auto dm = std::make_unique<TDM>();
        dm->DataModuleCreate();
        dm->AbrirNotasPendentes("", 0, 0);
        return dm;
    }

    // What a save on an embedded copy of the model writes, with nothing in its way.
    struct Reference {
        std::vector<std::string> rows;
        std::vector<std::int64_t> receivableIds;
        std::vector<std::string> boxes;
        int loaded = 0;
    };
    Reference embeddedSave() {
        const std::string file = dir.file("embedded.fdb");
        std::filesystem::copy_file(model, file, std::filesystem::copy_options::overwrite_existing);
        MessageRecorder messages;
        auto dm = startAndLoad(file);
        Reference r;
        r.loaded = dm->cdsGera.recordCount();
        dm->GravarNotasPendentes();
        r.rows = WrittenRows(dm->sqlCon);
        r.receivableIds = ReceivableIds(dm->sqlCon);
        for (const auto& box : messages.boxes) r.boxes.push_back(box.text);
        return r;
    }
};

} // namespace fat::test
