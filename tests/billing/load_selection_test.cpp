/*
 * Checks which invoices the pending load lists and how it drives its displays. It covers the
 * branch, type and stamp filter, how number and date arguments narrow the list, how excluded CFOPs
 * change VALOR_NS, and the progress calls. It also checks how cdsGera, cdsPed and cdsItens notify
 * observers and keep their control suspension, on success and on failure. Refreshes, an observer
 * local to this file, records what a grid would hear. Tests insert rows first, then call
 * dm.AbrirNotasPendentes and read the result through listed, locate and field.
 */
#include "LoadFixture.h"
#include "platform/data/DataSetObserver.h"

using namespace fat;
using PendingSelection = test::LoadFixture;

// Only type 'S' rows without a DTGERACONT_NS stamp on branches 1, 2 and 90 are listed, sorted by
// number. Branches 91 and 100 and types 'C', 'E' and 'N' drop out.
TEST_F(PendingSelection, OnlyPendingInvoicesOfTheErpsBranchesInNumberOrder) {
    struct Row { int filial; const char* docto; const char* tpnota; bool stamped; };
    const Row rows[] = {
        {1, "000005", "S", false}, {2, "000003", "S", false}, {90, "000004", "S", false},
        {91, "000001", "S", false}, {100, "000002", "S", false}, // beyond the ERP's branches
        {1, "000006", "C", false}, {1, "000007", "E", false},   {1, "000008", "N", false},
        {1, "000009", "S", true},
    };
    for (const auto& r : rows) {
        Invoice n;
        n.filial = r.filial;
        n.docto = r.docto;
        n.tpnota = r.tpnota;
        invoice(n);
        // The stamp marks 000009 as already handled, so it leaves the list.
        if (r.stamped) set("NOTASAI", "DTGERACONT_NS = '2026-03-11'", "DOCTO_NS = " + Q(r.docto));
    }
    dm.AbrirNotasPendentes("", 0, 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"000003/1", "000004/1", "000005/1"}));
}

// Dates compare by day: 2026-03-10 as both bounds takes both the midnight and the 17:45 rows. A
// zero date leaves that side open, and a blank number means no number filter.
TEST_F(PendingSelection, DatesAndTheDocumentNumberNarrowTheList) {
    const std::pair<const char*, const char*> invoices[] = {
        {"000001", "'2026-03-01'"}, {"000002", "'2026-03-10 00:00:00'"}, {"000003", "'2026-03-10 17:45:00'"},
        {"000004", "'2026-03-11'"}, {"D'1", "'2026-03-10'"},
    };
    for (const auto& [docto, emissao] : invoices) {
        Invoice n;
        n.docto = docto;
        n.emissao = emissao;
        invoice(n);
    }
    struct Case { const char* documento; TDateTime ini, fim; std::vector<std::string> expected; };
    const Case cases[] = {
        {"", EncodeDate(2026, 3, 10), EncodeDate(2026, 3, 10), {"000002/1", "000003/1", "D'1/1"}},
        {"", EncodeDate(2026, 3, 10), 0, {"000002/1", "000003/1", "000004/1", "D'1/1"}},
        {"", 0, EncodeDate(2026, 3, 1), {"000001/1"}},
        {"000003", 0, 0, {"000003/1"}},
        {"   ", 0, 0, {"000001/1", "000002/1", "000003/1", "000004/1", "D'1/1"}}, // blank: no number
        {"D'1", 0, 0, {"D'1/1"}},                                                  // a quote stays a quote
        {"000003 ", 0, 0, {"000003/1"}}, // sent untrimmed; the database ignores trailing blanks
    };
    for (const auto& c : cases) {
        dm.AbrirNotasPendentes(c.documento, c.ini, c.fim);
        EXPECT_EQ(listed(), c.expected) << "'" << c.documento << "' " << c.ini << " " << c.fim;
    }
    // The last load was for '000003 '; its text shows the number sent with its trailing blank,
    // inside a quoted literal.
    const std::string text = dm.sqlNF1.sqlText();
    EXPECT_NE(text.find("and DOCTO_NS = '000003 '"), std::string::npos) << text;
}

// Items whose CFOP is in NF_EXCETO_CFOP do not count. 000001 keeps only its 60.00 item under 5101,
// and 000002, whose only item is excluded, shows 0.00 rather than null.
TEST_F(PendingSelection, ExcludedCfopsLeaveTheItemsOutOfTheInvoiceValue) {
    Invoice a;
    a.docto = "000001";
    invoice(a);
    Invoice b;
    b.docto = "000002";
    invoice(b);
    const std::tuple<const char*, int, const char*, const char*> items[] = {
        {"000001", 1, "5101", "60.00"}, {"000001", 2, "5949", "30.00"}, {"000001", 3, "6949", "10.00"},
        {"000002", 1, "5949", "100.00"},
    };
    for (const auto& [docto, item, cfop, value] : items)
        exec(std::string("insert into ITENSNS (FILIAL_SA, DOCTO_SA, SERIE_SA, ITEM_SA, CFOP_SA, PRREAL_SA) values (1, '") +
             docto + "', '1', " + std::to_string(item) + ", '" + cfop + "', " + value + ")");
    exec("insert into PARAM values ('GERADUP', 'NF_EXCETO_CFOP', '5949,6949')");
    dm.AbrirNotasPendentes("", 0, 0);
    ASSERT_TRUE(locate("000001"));
    EXPECT_EQ(dm.cdsGera.fieldByName("VALOR_NS").asDecimal().toString(), "60.00");
    ASSERT_TRUE(locate("000002"));
    EXPECT_EQ(dm.cdsGera.fieldByName("VALOR_NS").asDecimal().toString(), "0.00"); // every item excluded
    // The parameter's list is split on commas and each code is quoted in the query text.
    EXPECT_NE(dm.sqlNF1.sqlText().find("not in ('5949','6949')"), std::string::npos);
}

// With no invoices the dataset still opens and progress starts with a total of 0. With two
// invoices it starts at 2 and advances once per invoice, and the controls end enabled.
TEST_F(PendingSelection, AnEmptyResultIsNoError) {
    struct Progress : TProgresso {
        std::vector<int> started;
        int steps = 0;
        void IniciarProgresso(int total) override { started.push_back(total); }
        void AvancarProgresso() override { ++steps; }
    } progress;
    dm.Progresso = &progress;
    dm.AbrirNotasPendentes("", 0, 0);
    EXPECT_TRUE(dm.cdsGera.active());
    EXPECT_EQ(dm.cdsGera.recordCount(), 0);
    EXPECT_EQ(progress.started, std::vector<int>{0});
    Invoice n;
    invoice(n);
    // The same Invoice is inserted again under a new number, giving two pending invoices.
    n.docto = "000002";
    invoice(n);
    dm.AbrirNotasPendentes("", 0, 0);
    EXPECT_EQ(progress.started, (std::vector<int>{0, 2}));
    EXPECT_EQ(progress.steps, 2);
    EXPECT_FALSE(dm.cdsGera.controlsDisabled());
}

namespace {

// What a grid hears of a dataset: the row current at each full refresh, and how many other
// events came.
struct Refreshes : data::DataSetObserver {
    data::ClientDataSet& ds;
    std::vector<int> recNos;
    int others = 0;
    explicit Refreshes(data::ClientDataSet& d) : ds(d) { ds.addObserver(this); }
    ~Refreshes() override { ds.removeObserver(this); }
    // Only DataSetChanged counts as a full refresh and is recorded with the current record number;
    // any other event is only counted.
    void dataSetEvent(data::ClientDataSet& d, data::DataEvent event, const data::Field*) override {
        if (event == data::DataEvent::DataSetChanged) recNos.push_back(d.recNo());
        else ++others;
    }
};

} // namespace

// The first load opens the datasets so the observers attach to datasets that have fields, and
// moving to the last row lets the test see the second load return to row 1. Each dataset must
// report exactly one full refresh and no other events during the second load.
TEST_F(PendingSelection, TheGridsRefreshOnceAtTheEndOnTheFirstInvoice) {
    for (const char* docto : {"000001", "000002", "000003"}) {
        Invoice n;
        n.docto = docto;
        invoice(n);
        order(std::string("P") + docto, n, 10);
    }
    dm.AbrirNotasPendentes("", 0, 0); // the datasets are opened and have fields
    dm.cdsGera.last();
    Refreshes gera(dm.cdsGera), ped(dm.cdsPed), itens(dm.cdsItens);
    dm.AbrirNotasPendentes("", 0, 0);
    EXPECT_EQ(gera.recNos, std::vector<int>{1});
    EXPECT_EQ(ped.recNos.size(), 1u);
    EXPECT_EQ(itens.recNos.size(), 1u);
    EXPECT_EQ(gera.others + ped.others + itens.others, 0);
    EXPECT_EQ(field("DOCTO_NS"), "000001");
    EXPECT_EQ(dm.cdsPed.fieldByName("Num").asString(), "P000001") << "the orders follow the first invoice";
}

// Dropping DUPLICATAS makes the load throw. The loop runs first with controls enabled, then with
// them already suspended once. After the throw each dataset must be back at its prior state, so in
// the second round a single enableControls clears the suspension.
TEST_F(PendingSelection, AFailedLoadLeavesTheDisplaysAsItFoundThem) {
    Invoice n;
    invoice(n);
    order("P1", n, 10);
    exec("drop table DUPLICATAS"); // read for every invoice of the load
    data::ClientDataSet* const mostrados[] = {&dm.cdsGera, &dm.cdsItens, &dm.cdsPed};
    for (bool suspensoAntes : {false, true}) {
        if (suspensoAntes)
            for (auto* ds : mostrados) ds->disableControls();
        EXPECT_THROW(dm.AbrirNotasPendentes("", 0, 0), std::exception);
        for (auto* ds : mostrados) {
            EXPECT_EQ(ds->controlsDisabled(), suspensoAntes) << ds->name() << " suspended before: " << suspensoAntes;
            if (suspensoAntes) {
                ds->enableControls(); // one suspension was left, not more
                EXPECT_FALSE(ds->controlsDisabled()) << ds->name();
            }
        }
    }
}
