// The reprocessing on the demo database: every copy it lists can be rebuilt, and once rebuilt
// it is no longer listed.
#include "../datamodule/DataModuleFixture.h"

#include "db/DemoData.h"
#include "salesorder/TPedVenda.h"

namespace fat::test {
namespace {

// Demo data with 120 pending invoices, the data module connected and loaded with its parameters,
// the company rules and billing type read from CONFIG, and two order helpers on the module's own
// connection.
struct ReprocessDemo : DataModuleFixture {
    ReprocessDemo() {
        db::DemoDataOptions options;
        options.pendingInvoices = 120;
        // Generated through the test's own connection before connect(), so the data module
        // attaches only once the demo rows exist.
        db::GenerateDemoData(db.connection(), options);
        connect();
        dm.CarregarParametros();
        sql::Query config(dm.sqlCon);
        config.setSql("select NOME_EMPRESA, TPFATUR from CONFIG");
        config.open();
        dm.Empresa = RegrasEmpresa::De(config.fieldByName("NOME_EMPRESA").asString());
        dm.TPFATUR = config.fieldByName("TPFATUR").asString();
        dm.PedVendaBruto = std::make_unique<TPedVenda>(dm.sqlCon);
        dm.PedVendaLiquido = std::make_unique<TPedVenda>(dm.sqlCon);
    }
};

TEST_F(ReprocessDemo, EveryListedCopyIsRebuiltAndLeavesTheList) {
    dm.AbrirNotasDiferenca("", 0, 0);
    data::ClientDataSet& l = dm.cdsNFVrDif;
    ASSERT_GT(l.recordCount(), 0) << "the demo holds copies that disagree with their items";
    // Item rows of branches below 100 belong to source invoices, not copies; their count is kept
    // to check at the end that the reprocessing left them alone.
    const std::string antes = db.scalar("select count(*) from ITENSNS where FILIAL_SA < 100");
    // Ticks every listed copy through SELEC, one edit and post per row.
    for (l.first(); !l.eof(); l.next()) {
        l.edit();
        l.fieldByName("SELEC").setAsBoolean(true);
        l.post();
    }
    dm.ReprocessarItens();
    // Reopening the list recomputes which copies still disagree with their items.
    dm.AbrirNotasDiferenca("", 0, 0);
    EXPECT_EQ(l.recordCount(), 0);
    // Runs only when copies remain; each failure shows the copy's VRMERC_NS beside its items'
    // PRREAL_SA sum and its VALOR_NS.
    for (l.first(); !l.eof(); l.next())
        ADD_FAILURE() << l.fieldByName("FILIAL_NS").asString() << "/" << l.fieldByName("DOCTO_NS").asString()
                      << " vrmerc " << l.fieldByName("VRMERC_NS").asString() << " items "
                      << db.scalar("select sum(PRREAL_SA) from ITENSNS where FILIAL_SA = " +
                                   l.fieldByName("FILIAL_NS").asString() + " and DOCTO_SA = '" +
                                   l.fieldByName("DOCTO_NS").asString() + "'")
                      << " valor " << db.scalar("select VALOR_NS from NOTASAI where FILIAL_NS = " +
                                   l.fieldByName("FILIAL_NS").asString() + " and DOCTO_NS = '" +
                                   l.fieldByName("DOCTO_NS").asString() + "'");
    EXPECT_EQ(db.scalar("select count(*) from ITENSNS where FILIAL_SA < 100"), antes)
        << "only the copies' items are touched";
}

} // namespace
} // namespace fat::test
