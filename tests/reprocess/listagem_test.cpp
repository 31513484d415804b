// The list of invoice copies whose merchandise value disagrees with their item copies.
#include "ReprocessFixture.h"

#include "platform/ini/ExecutablePath.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fat::test {
namespace {

// Each test starts from the fixture's own database and data module, so rows from one test are
// never seen by another.
struct Listagem : ReprocessFixture {};

// The listing is expected to show only copies on branches from 100 up whose merchandise value
// differs from their item sum. A copy with no items, or one that agrees, stays out. Branch 100
// gives 90 − 80 = 10 and branch 120 gives 70 − 60 = 10, so both show.
TEST_F(Listagem, ListsCopiesWhoseValueDiffersFromTheirItems) {
    copiaSimples("000001", 90, 80);   // differs
    copiaSimples("000002", 90, 90);   // agrees
    // The source invoice 000003 exists, so only the copy's lack of items keeps 000003 out of the
    // expected list.
    notaSai({.filial = 1, .docto = "000003"});
    notaSai({.filial = 100, .docto = "000003", .vrmerc = 50}); // no item copy: null sum
    // Branch 120 is looked up under branch 1 (120 / 100 truncated).
    notaSai({.filial = 120, .docto = "000001", .vrmerc = 70});
    // This is the only item of the branch 120 copy, so its sum is 60 against a merchandise value
    // of 70.
    itemCopia(120, "000001", 1, "X", 60);
    // A branch below 100 is never a copy.
    notaSai({.filial = 2, .docto = "000004", .vrmerc = 10});
    // The difference of 5 would list this note if branch 2 counted as a copy; the expected list
    // shows it does not.
    itemCopia(2, "000004", 1, "X", 5);

    listar();
    std::vector<std::string> l1 = listadas();
    std::sort(l1.begin(), l1.end()); // both have the same number: their order is the engine's
    EXPECT_EQ(l1, (std::vector<std::string>{"100/000001/1", "120/000001/1"}));
    // These checks find the branch 100 row by its branch rather than its position, since both
    // expected rows share the same number.
    data::ClientDataSet& l = dm.cdsNFVrDif;
    ASSERT_TRUE(l.locate("FILIAL_NS", Value::fromInteger(100)));
    EXPECT_EQ(l.fieldByName("VRMERC_NS").asAmount(), Amount::fromDouble(90));
    EXPECT_EQ(l.fieldByName("TOT_PRREAL_ITENSNS").asAmount(), Amount::fromDouble(80));
    // DIFERENCA is the merchandise value minus the item sum: 90 − 80 = 10.
    EXPECT_EQ(l.fieldByName("DIFERENCA").asAmount(), Amount::fromDouble(10));
    EXPECT_EQ(l.fieldByName("VALOR_NOTA").asAmount(), Amount::fromDouble(100));
    EXPECT_EQ(l.fieldByName("PRAZO_NF_CONTAB").asString(), "30/60/90 DDL");
    // A fresh listing starts with every row unticked.
    EXPECT_FALSE(l.fieldByName("SELEC").asBoolean());
}

// A copy is listed only when a source with the same number was issued on the same day to the same
// customer, and that source is of none of the types C, E or N.
TEST_F(Listagem, SourceMustMatchDateCustomerAndType) {
    struct Caso {
        const char* nome;
        NotaSai origem;
        bool listada;
    };
    const std::vector<Caso> casos = {
        {"same day and customer", {.docto = "000001"}, true},
        {"other issue day", {.docto = "000001", .emissao = "2026-03-11"}, false},
        {"other customer", {.docto = "000001", .codigo = 2}, false},
        {"source cancelled", {.docto = "000001", .tpnota = "C"}, false},
        {"source of type E", {.docto = "000001", .tpnota = "E"}, false},
        {"source of type N", {.docto = "000001", .tpnota = "N"}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both tables are emptied for each case so that a source left by an earlier case cannot
        // satisfy the current one.
        db.exec("delete from NOTASAI");
        db.exec("delete from ITENSNS");
        notaSai(c.origem);
        // The copy always differs by 10, so the source alone decides whether the row appears.
        notaSai({.filial = 100, .docto = "000001", .vrmerc = 90});
        itemCopia(100, "000001", 1, "X", 80);
        listar();
        EXPECT_EQ(dm.cdsNFVrDif.recordCount(), c.listada ? 1 : 0);
    }
}

// Note 000002 sums 0.1 + 0.19 = 0.29 against 0.30, a real cent of difference, so only that note is
// listed.
TEST_F(Listagem, FloatNoiseOfTheItemSumIsNoDifference) {
    // 0.1 + 0.2 is 0.30000000000000004 in floating point; in cents it is the copy's 0.30.
    notaSai({.docto = "000001"});
    notaSai({.filial = 100, .docto = "000001", .vrmerc = 0.30});
    itemCopia(100, "000001", 1, "A", 0.1);
    itemCopia(100, "000001", 2, "B", 0.2);
    notaSai({.docto = "000002"});
    notaSai({.filial = 100, .docto = "000002", .vrmerc = 0.30});
    itemCopia(100, "000002", 1, "A", 0.1);
    itemCopia(100, "000002", 2, "B", 0.19);
    listar();
    EXPECT_EQ(listadas(), (std::vector<std::string>{"100/000002/1"}));
}

// The source matches and the values differ, so only the copy's type C keeps it out.
TEST_F(Listagem, CancelledCopyIsNotListed) {
    notaSai({.docto = "000001"});
    notaSai({.filial = 100, .docto = "000001", .vrmerc = 90, .tpnota = "C"});
    itemCopia(100, "000001", 1, "X", 80);
    listar();
    EXPECT_EQ(dm.cdsNFVrDif.recordCount(), 0);
}

// A date of 0 leaves that end of the period open. An end before the start lists nothing. A number
// made only of blanks does not filter, while other numbers are compared exactly, and a quote
// inside the number is doubled so the query still runs.
TEST_F(Listagem, FiltersByPeriodAndNumber) {
    for (const auto& [docto, dia] : std::vector<std::pair<std::string, std::string>>{
             {"000001", "2026-03-01"}, {"000002", "2026-03-10"}, {"000003", "2026-03-20"}}) {
        notaSai({.docto = docto, .emissao = dia});
        notaSai({.filial = 100, .docto = docto, .emissao = dia, .vrmerc = 90});
        itemCopia(100, docto, 1, "X", 80);
    }
    struct Caso {
        std::string docto;
        TDateTime ini, fim;
        std::vector<std::string> esperadas;
    };
    const std::vector<Caso> casos = {
        {"", 0, 0, {"100/000001/1", "100/000002/1", "100/000003/1"}},
        {"", EncodeDate(2026, 3, 10), 0, {"100/000002/1", "100/000003/1"}},
        {"", 0, EncodeDate(2026, 3, 10), {"100/000001/1", "100/000002/1"}},
        {"", EncodeDate(2026, 3, 10), EncodeDate(2026, 3, 10), {"100/000002/1"}},
        {"", EncodeDate(2026, 3, 20), EncodeDate(2026, 3, 1), {}}, // end before start
        {"000003", 0, 0, {"100/000003/1"}},
        {"   ", 0, 0, {"100/000001/1", "100/000002/1", "100/000003/1"}},
        {" 000003", 0, 0, {}}, // blanks stay inside the quotes
        {"12'3", 0, 0, {}},
        {"' OR '1'='1", 0, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("docto '" + c.docto + "' " + std::to_string(c.ini) + ".." + std::to_string(c.fim));
        // ASSERT_NO_THROW shows that a number holding quotes still yields a query the engine
        // accepts.
        ASSERT_NO_THROW(listar(c.docto, c.ini, c.fim));
        EXPECT_EQ(listadas(), c.esperadas);
    }
}

// The final date takes in its whole day: a copy issued in the afternoon of the period's last day.
TEST_F(Listagem, ACopyIssuedWithATimeOfDayOnTheFinalDateIsListed) {
    notaSai({.docto = "000001", .emissao = "2026-03-20"});
    notaSai({.filial = 100, .docto = "000001", .emissao = "2026-03-20", .vrmerc = 90});
    itemCopia(100, "000001", 1, "X", 80);
    // The update hits both the source and the copy, since both have DOCTO_NS 000001. Both now
    // carry 14:00 on the last day of the period.
    db.exec("update NOTASAI set EMISSAO_NS = '2026-03-20 14:00:00' where DOCTO_NS = '000001'");
    listar("", EncodeDate(2026, 3, 20), EncodeDate(2026, 3, 20));
    EXPECT_EQ(listadas(), std::vector<std::string>{"100/000001/1"});
    // A period ending on the 19th leaves out the 20th, however early the final date's own day is
    // taken to start.
    listar("", EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 19));
    EXPECT_TRUE(listadas().empty());
}

// The query text is saved as quiral.sql in the program's folder. It must be exactly the query's
// lines, each ending in a line feed.
TEST_F(Listagem, QueryTextIsWrittenBesideTheProgram) {
    const std::string arquivo = ini::ExecutableDir() + "/quiral.sql";
    // This longer text is written first, so the equality check also shows the file is truncated
    // and not merely overwritten from its start.
    std::ofstream(arquivo) << "an older text that is much longer than nothing\n";
    listar("12'3", EncodeDate(2026, 3, 1), 0);
    std::ifstream entrada(arquivo, std::ios::binary);
    std::stringstream texto;
    texto << entrada.rdbuf();
    std::string esperado;
    for (const auto& linha : dm.sqlNFVrDif.lines()) esperado += linha + "\n";
    EXPECT_EQ(texto.str(), esperado);
    EXPECT_NE(esperado.find("and EMISSAO_NS >= :EMISSAOINI\nand DOCTO_NS = '12''3'\norder by DOCTO_NS\n"),
              std::string::npos);
    // With the final date left at 0, the end bound is absent from the text, not just left unbound.
    EXPECT_EQ(esperado.find("EMISSAOFIM"), std::string::npos);
    // rfind from position 0 returns 0 only when the text begins with the select line.
    EXPECT_EQ(esperado.rfind("SELECT N.filial_ns, N.docto_ns, N.serie_ns, N.emissao_ns, N.vrmerc_ns,\n", 0), 0u);
}

TEST_F(Listagem, ListingAgainDropsTheTicks) {
    copiaSimples("000001");
    listar();
    // marcar ticks the listed row, and the second listing is expected to come back unticked.
    marcar();
    listar();
    ASSERT_EQ(dm.cdsNFVrDif.recordCount(), 1);
    EXPECT_FALSE(dm.cdsNFVrDif.fieldByName("SELEC").asBoolean());
}

} // namespace
} // namespace fat::test
