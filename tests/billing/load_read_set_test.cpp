// The load reads everything for its invoices in a few set-based statements, in one snapshot, and
// gives the rows the steps would give reading invoice by invoice: through a server behind a
// network of a few milliseconds, in the cases where invoices share numbers, orders and items, and
// while another connection changes the database under it.
#include "support/EtapasTDM.h"
#include "LoadFixture.h"

#include "db/ConfigurarConexao.h"
#include "delay_proxy/DelayProxy.h"
#include "support/ServerDatabase.h"

#include <chrono>
#include <filesystem>
#include <functional>

using namespace fat;

namespace {

// Every field of every row of a dataset, one line per row, in walk order.
std::string Rows(data::ClientDataSet& ds) {
    std::string text;
    for (ds.first(); !ds.eof(); ds.next()) {
        for (const data::Field* f : ds.fields()) text += f->name() + "=" + (f->isNull() ? "null" : f->asString()) + ";";
        text += "\n";
    }
    return text;
}

// What a load leaves: the invoices with their orders, the item copies and the instalments.
std::string LoadResult(TDM& dm) {
    std::string text;
    for (dm.cdsGera.first(); !dm.cdsGera.eof(); dm.cdsGera.next()) {
        for (const data::Field* f : dm.cdsGera.fields())
            text += f->name() + "=" + (f->isNull() ? "null" : f->asString()) + ";";
        text += "\n  orders:\n" + Rows(dm.cdsPed);
    }
    return text + "items:\n" + Rows(dm.cdsItens) + "plans:\n" + Rows(dm.cdsPrazos);
}

struct LoadReadSet : test::LoadFixture {
    // Invoices that share numbers, orders and items, one without orders, terms from all sources.
    void scenario() {
        exec("insert into CONFIG (NOME_EMPRESA, TPFATUR) values ('CALCADOS MODELO', 'T')");
        exec("insert into REPRESENTANTE (COD_RE, NOME_RE) values (7, 'ANA REPRESENTANTE')");
        // Two invoices of the same number in two series, each with an order of its own.
        Invoice a1{.docto = "000010", .serie = "1"};
        Invoice a2{.docto = "000010", .serie = "2", .valor = "250.00"};
        invoice(a1);
        invoice(a2);
        order("P10A", a1, 40, 2);
        order("P10B", a2, 50, 5, "14");
        // One order on two invoices, each billing items of its own; the second invoice has a
        // second order too.
        Invoice b1{.docto = "000020"};
        Invoice b2{.docto = "000021", .valor = "300.00"};
        invoice(b1);
        invoice(b2);
        order("P20", b1, 30, 3);
        exec("insert into NOTASAI_PEDVEND values (1, '000021', '1', 'P20')");
        item("P20", "2", 45, 4, b2);
        item("P20", "3", 5, 1, b2);
        order("P21", b2, 12, 10);
        // Plans: the order's own rows (one of another kind), a payment term's with a cash row.
        set("PEDVENDA", "TABELA_PRECOS_PV = 1, PRAZOPAGTO_PV = 9", "NUM_PV in ('P20', 'P10B')");
        exec("insert into PEDVENDA_PARCELAS (PEDVENDA_PP, DIAS_PP, SITDUP_PP, TPPARC_PP) values ('P20', 60, '03', 'S')");
        exec("insert into PEDVENDA_PARCELAS (PEDVENDA_PP, DIAS_PP, SITDUP_PP, TPPARC_PP) values ('P20', 30, '02', 'S')");
        exec("insert into PEDVENDA_PARCELAS (PEDVENDA_PP, DIAS_PP, SITDUP_PP, TPPARC_PP) values ('P20', 45, '09', 'N')");
        exec("insert into PRAZOPAGTO_PARC (ID_PRAZOPAGTO_PA, DIAS_PA, SIT_PA, AVISTA_PA, SEMCOB_PA) values"
             " (9, 30, '14', 'N', 'S')");
        exec("insert into PRAZOPAGTO_PARC (ID_PRAZOPAGTO_PA, DIAS_PA, SIT_PA, AVISTA_PA, SEMCOB_PA) values"
             " (9, 0, '14', 'S', 'S')");
        // A term from the code tables: no term in the order's notes, the invoice's own term
        // found in table 18 and read in table 98.
        set("PEDVENDA", "OBS_PV = 'SEM OBS'", "NUM_PV = 'P10A'");
        exec("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('18', 'X1', '02 30/60 DDL')");
        exec("insert into TABELA (NUM_TA, COD_TA, DESC_TA) values ('98', 'X1', '02 030/060')");
        // An invoice without orders, one whose copy exists, one with an open receivable.
        invoice({.docto = "000030"});
        invoice({.docto = "000031"});
        exec("insert into NOTASAI (FILIAL_NS, DOCTO_NS, SERIE_NS, TPNOTA_NS) values (100, '000031', '1', 'S')");
        invoice({.docto = "000032"});
        exec("insert into DUPLICATAS (FILIAL_DP, NUM_DP, SERIE_NOTA_DP, ORD_DP, EMISSAO_DP) values"
             " (100, '000032', '1', '1', '2026-03-11')");
    }

    std::string field(const std::string& docto, const std::string& serie, const char* name) {
        EXPECT_TRUE(locate(docto, serie)) << docto << "/" << serie;
        return dm.cdsGera.fieldByName(name).asString();
    }
    // VALORPED of an invoice; -1 when it is null.
    double valorPed(const std::string& docto, const std::string& serie = "1") {
        EXPECT_TRUE(locate(docto, serie)) << docto << "/" << serie;
        const data::Field& f = dm.cdsGera.fieldByName("VALORPED");
        return f.isNull() ? -1 : f.asFloat();
    }
    int orders(const std::string& docto, const std::string& serie) {
        EXPECT_TRUE(locate(docto, serie));
        return dm.cdsPed.recordCount();
    }
};

TEST_F(LoadReadSet, InvoicesSharingNumbersOrdersAndItemsGiveTheirOwnRows) {
    scenario();
    dm.AbrirNotasPendentes("", 0, 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"000010/1", "000010/2", "000020/1", "000021/1", "000030/1",
                                                  "000031/1", "000032/1"}));
    // Same number, two series: each invoice has only its own order and items.
    EXPECT_DOUBLE_EQ(valorPed("000010", "1"), 80);
    EXPECT_EQ(field("000010", "1", "PRAZOPED"), "02 030/060");
    EXPECT_EQ(field("000010", "1", "TPNOTA"), "I");
    EXPECT_EQ(orders("000010", "1"), 1);
    EXPECT_DOUBLE_EQ(valorPed("000010", "2"), 250);
    EXPECT_EQ(field("000010", "2", "SITDUP"), "14");
    EXPECT_EQ(field("000010", "2", "PRAZOPED"), "02 A VISTA (CX)/030");
    EXPECT_EQ(orders("000010", "2"), 1);
    // One order on two invoices: each takes the items billed on it; the order's own plan rows
    // of kind 'S', by days.
    EXPECT_DOUBLE_EQ(valorPed("000020"), 90);
    EXPECT_EQ(field("000020", "1", "PRAZOPED"), "02 030/060");
    EXPECT_EQ(field("000020", "1", "SITDUP"), "02");
    EXPECT_DOUBLE_EQ(valorPed("000021"), 305);
    EXPECT_EQ(field("000021", "1", "TPNOTA"), "M");
    EXPECT_EQ(orders("000021", "1"), 2);
    // The first order's plan stays: the second's notes do not replace a term.
    EXPECT_EQ(field("000021", "1", "PRAZOPED"), "02 030/060");
    EXPECT_EQ(field("000021", "1", "NOME_REP"), "ANA REPRESENTANTE");
    // No orders: nothing computed, nothing listed under it.
    EXPECT_DOUBLE_EQ(valorPed("000030"), -1);
    EXPECT_EQ(field("000030", "1", "GERADO"), "N");
    EXPECT_EQ(orders("000030", "1"), 0);
    EXPECT_EQ(field("000031", "1", "GERADO"), "S");
    EXPECT_EQ(field("000032", "1", "GERADO"), "S");
    // Item copies per invoice and series.
    int copies000010s2 = 0, copies000021 = 0;
    for (dm.cdsItens.first(); !dm.cdsItens.eof(); dm.cdsItens.next()) {
        const std::string docto = dm.cdsItens.fieldByName("DOCTO_SA").asString();
        if (docto == "000010" && dm.cdsItens.fieldByName("SERIE_SA").asString() == "2") ++copies000010s2;
        if (docto == "000021") ++copies000021;
    }
    EXPECT_EQ(copies000010s2, 1);
    EXPECT_EQ(copies000021, 3);
}

TEST_F(LoadReadSet, TheTermInAnOrdersNotesIsReadWhateverTheirLength) {
    // Short notes come within the row, long ones as a blob of their own: both give the term.
    struct Case { const char* docto; std::string notas; const char* prazo; };
    const Case cases[] = {
        {"000001", "PRAZO 30/60", "02 30/60"},
        {"000002", "PRAZO 28/56/84 DDL\r\n" + std::string(1200, 'x'), "03 28/56/84"},
        {"000003", std::string(999, 'y') + "PRAZO 7", "01 7"},
        {"000004", std::string(1000, 'z') + "PRAZO 9", "01 9"},
    };
    for (const auto& c : cases) {
        Invoice n{.docto = c.docto};
        invoice(n);
        order(std::string("P") + c.docto, n, 10, 1);
        sql::Query q(db.connection());
        q.setSql("update PEDVENDA set OBS_PV = :OBS where NUM_PV = :NUM");
        q.paramByName("OBS").setAsString(c.notas);
        q.paramByName("NUM").setAsString(std::string("P") + c.docto);
        q.execSql();
    }
    dm.AbrirNotasPendentes("", 0, 0);
    for (const auto& c : cases) EXPECT_EQ(field(c.docto, "1", "PRAZOPED"), c.prazo) << c.docto;
}

TEST_F(LoadReadSet, ReadsInAFixedNumberOfStatementsWhateverTheInvoices) {
    const auto statements = [&](int invoices) {
        exec("delete from ITENSPVGRADE");
        exec("delete from ITENSPV");
        exec("delete from NOTASAI_PEDVEND");
        exec("delete from PEDVENDA");
        exec("delete from NOTASAI");
        for (int i = 1; i <= invoices; ++i) {
            Invoice n{.docto = FormatFloat("000000", i)};
            invoice(n);
            order("P" + std::to_string(i), n, 10, 1);
        }
        const auto before = dm.sqlCon.statementsExecuted();
        dm.AbrirNotasPendentes("", 0, 0);
        EXPECT_EQ(dm.cdsGera.recordCount(), invoices);
        return dm.sqlCon.statementsExecuted() - before;
    };
    statements(1); // the first load also reads the representatives once
    const auto few = statements(2);
    EXPECT_EQ(statements(12), few);
    EXPECT_LT(few, 40u); // the parameters, the pending query and the read set's statements
}

TEST_F(LoadReadSet, AChangeCommittedElsewhereDuringTheLoadIsNotMixedIn) {
    scenario();
    // Another connection raises the price of an order's item: once just after the pending query
    // (while the read set is being taken) and once when the first invoice is computed.
    auto other = db.newConnection();
    const auto change = [&](const char* price) {
        sql::Query q(*other);
        q.setSql(std::string("update ITENSPV set PRECO_IT = ") + price + ", PRECO_BRUTO_IT = " + price +
                 " where PEDIDO_IT = 'P21'");
        q.execSql();
    };
    bool changed = false;
    dm.sqlCon.setStatementObserver([&](const std::string& text, const std::vector<Value>&) {
        if (!changed && text.find("select N.*") != std::string::npos) {
            changed = true;
            change("13");
        }
    });
    struct Progress : TProgresso {
        std::function<void()> atStart;
        void IniciarProgresso(int) override { atStart(); }
        void AvancarProgresso() override {}
    } progress;
    progress.atStart = [&] { change("14"); };
    dm.Progresso = &progress;
    dm.AbrirNotasPendentes("", 0, 0);
    dm.Progresso = nullptr;
    dm.sqlCon.setStatementObserver({});
    ASSERT_TRUE(changed);
    // The order of invoice 000021 at the state the pending list was read in: 10 x 12.
    EXPECT_DOUBLE_EQ(valorPed("000021"), 305);
    // The next load sees the last state: 10 x 14.
    dm.AbrirNotasPendentes("", 0, 0);
    EXPECT_DOUBLE_EQ(valorPed("000021"), 325);
}

TEST_F(LoadReadSet, ThroughAServerAFewMillisecondsAwayTheLoadGivesTheRowsOfTheEmbeddedOne) {
    std::string dir;
    FAT_REQUIRE_SERVER_DIR(dir);
    scenario();
    setParam("NF_EXCETO_CFOP", "5949");
    dm.AbrirNotasPendentes("", 0, 0);
    const std::string embedded = LoadResult(dm);
    dm.AbrirNotasPendentes("000021", 0, 0);
    const std::string oneNumber = LoadResult(dm);
    dm.sqlCon.close();
    db.connection().close();

    test::ServerDatabaseFile file(dir, "load-read-set");
    std::filesystem::copy_file(db.location(), file.path(), std::filesystem::copy_options::overwrite_existing);
    file.giveToServer();
    tools::DelayProxy proxy(3050, std::chrono::microseconds(1500));
    proxy.start();
    test::EtapasTDM remote;
    db::ConfigurarConexao(remote.sqlCon, "127.0.0.1/" + std::to_string(proxy.port()) + ":" + file.path(),
                          db::SenhaPorChave("1"), "3");
    remote.sqlCon.open();
    remote.PedVendaBruto = std::make_unique<TPedVenda>(remote.sqlCon);
    remote.PedVendaLiquido = std::make_unique<TPedVenda>(remote.sqlCon);
    remote.CriarPedidos();

    const auto trips = proxy.roundTrips();
    remote.AbrirNotasPendentes("", 0, 0);
    const auto loadTrips = proxy.roundTrips() - trips;
    EXPECT_EQ(LoadResult(remote), embedded);
    remote.AbrirNotasPendentes("000021", 0, 0);
    EXPECT_EQ(LoadResult(remote), oneNumber);
    EXPECT_EQ(remote.cdsGera.recordCount(), 1);
    // A fixed number of statements, each a few round trips, whatever the invoices.
    EXPECT_LT(loadTrips, 80u);
}

} // namespace
