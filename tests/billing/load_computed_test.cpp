/*
 * Checks the computed columns of the pending-invoice load. Each test builds invoices, orders,
 * receivables and parameter rows through the LoadFixture helpers, calls dm.AbrirNotasPendentes
 * with no number and no dates, then moves through dm.cdsGera with locate and reads fields. The
 * columns checked are GERADO, TPNOTA, VALORPED, the fields taken from an invoice's orders, and
 * DTGERACONT_NS under a company rule set. All setup comes before the load, since the load reads
 * the database as it stands when called; a test that loads more than once clears the tables it
 * varies first.
 */
#include "LoadFixture.h"

using namespace fat;
using PendingComputed = test::LoadFixture;

// All seven invoices are built before a single load, so a row made for one case must not make
// another case generated. Going by the expected values, a receivable on branch 100 issued on
// 2026-03-10 or later with no collection-list date makes the invoice generated. One issued on
// 2026-03-09, one on a list and one on branch 200 do not.
TEST_F(PendingComputed, GeneratedWhenACopyOrAnUncollectedReceivableExists) {
    struct Case { const char* docto; const char* what; const char* gerado; };
    const Case cases[] = {
        {"000001", "copy", "S"},          {"000002", "receivable same day", "S"},
        {"000003", "receivable later", "S"}, {"000004", "receivable earlier", "N"},
        {"000005", "on a collection list", "N"}, {"000006", "nothing", "N"},
        {"000007", "receivable other branch", "N"},
    };
    // ord runs across all cases so each DUPLICATAS row gets its own ORD_DP: '1' for the first
    // receivable inserted, '2' for the next, and so on.
    int ord = 0;
    for (const auto& c : cases) {
        Invoice n;
        n.docto = c.docto;
        invoice(n);
        const std::string what = c.what;
        // emissao and romaneio are spliced in as SQL literals, so dates carry their own quotes and
        // "null" leaves DTROMANEIO_DP empty; the series is always '1'.
        const auto receivable = [&](const char* emissao, const char* romaneio, int filial) {
            exec("insert into DUPLICATAS (FILIAL_DP, NUM_DP, SERIE_NOTA_DP, ORD_DP, EMISSAO_DP, DTROMANEIO_DP) values (" +
                 std::to_string(filial) + ", " + Q(c.docto) + ", '1', " + Q(std::to_string(++ord)) + ", " + emissao + ", " +
                 romaneio + ")");
        };
        // The copy is a NOTASAI row of the same number and series on branch 100 with TPNOTA 'S';
        // case 000006 adds nothing and must stay 'N'.
        if (what == "copy")
            exec("insert into NOTASAI (FILIAL_NS, DOCTO_NS, SERIE_NS, TPNOTA_NS) values (100, " + Q(c.docto) + ", '1', 'S')");
        if (what == "receivable same day") receivable("'2026-03-10'", "null", 100);
        if (what == "receivable later") receivable("'2026-03-12'", "null", 100);
        if (what == "receivable earlier") receivable("'2026-03-09'", "null", 100);
        if (what == "on a collection list") receivable("'2026-03-10'", "'2026-03-15'", 100);
        if (what == "receivable other branch") receivable("'2026-03-10'", "null", 200);
    }
    dm.AbrirNotasPendentes("", 0, 0);
    for (const auto& c : cases) {
        ASSERT_TRUE(locate(c.docto)) << c.docto;
        EXPECT_EQ(field("GERADO"), c.gerado) << c.what;
    }
}

// With FIL_CODIGO '0' the copy is sought under the invoice's branch times 100 (5 gives 500, 12
// gives 120). With '300' it is sought under branch 300 whatever the invoice's branch, as the five
// cases show.
TEST_F(PendingComputed, TheDerivedBranchFollowsTheParameterOrTheInvoicesBranch) {
    // A copy under the derived branch makes an invoice "generated": it shows which branch was used.
    struct Case { const char* filCodigo; int filial; int copyBranch; const char* gerado; };
    const Case cases[] = {
        {"0", 5, 500, "S"}, {"0", 12, 120, "S"}, {"0", 5, 100, "N"}, {"300", 5, 300, "S"}, {"300", 12, 120, "N"},
    };
    for (const auto& c : cases) {
        // NOTASAI holds the invoices as well as the copies, so clearing it also removes the
        // previous round's invoice before invoice(n) adds this one.
        exec("delete from NOTASAI");
        exec("delete from PARAM");
        exec(std::string("insert into PARAM values ('GERADUP', 'FIL_CODIGO', '") + c.filCodigo + "')");
        Invoice n;
        n.filial = c.filial;
        invoice(n);
        exec("insert into NOTASAI (FILIAL_NS, DOCTO_NS, SERIE_NS, TPNOTA_NS) values (" + std::to_string(c.copyBranch) +
             ", '000001', '1', 'S')");
        dm.AbrirNotasPendentes("", 0, 0);
        // The copy shares number and series with the invoice, so the branch is needed to land on
        // the invoice's own row.
        ASSERT_TRUE(locate("000001", "1", c.filial));
        EXPECT_EQ(field("GERADO"), c.gerado) << c.filCodigo << " " << c.filial << " " << c.copyBranch;
    }
}

// The boundary lies between an order value of 100.99, which gives 'I', and 101.00, which gives
// 'M'; 100.00 and 90.00 give 'I' as well.
TEST_F(PendingComputed, TpNotaComparesTheOrderValueWithTheInvoiceValue) {
    struct Case { const char* docto; double orderValue; const char* tpnota; };
    const Case cases[] = {{"000001", 100.99, "I"}, {"000002", 101.00, "M"}, {"000003", 90.00, "I"}, {"000004", 100.00, "I"}};
    int k = 0;
    for (const auto& c : cases) {
        Invoice n;
        n.docto = c.docto;
        invoice(n);
        order("P" + std::to_string(++k), n, c.orderValue);
    }
    dm.AbrirNotasPendentes("", 0, 0);
    for (const auto& c : cases) {
        ASSERT_TRUE(locate(c.docto));
        // VALORPED comes back as exactly the value passed to order() for the invoice's only order.
        EXPECT_DOUBLE_EQ(dm.cdsGera.fieldByName("VALORPED").asFloat(), c.orderValue) << c.docto;
        EXPECT_EQ(field("TPNOTA"), c.tpnota) << c.docto;
    }
}

// Orders PA (60) and PB (40, situation '14') sit on one invoice. VALORPED adds them to 100, while
// SITDUP, COMISSREC and DESCDP come from whichever order the load meets first, so the checks
// accept either pairing.
TEST_F(PendingComputed, TwoOrdersAddUpAndTheFirstSuppliesTheOrderFields) {
    // The name is longer than 30 characters; the NOME_REP check below expects it cut to 30.
    exec("insert into REPRESENTANTE values (7, 'JOS\xC9 DA CONCEI\xC7\xC3O REPRESENTA\xC7\xD5" "ES LTDA')");
    exec("insert into REPRESENTANTE values (8, 'PREPOSTO')");
    Invoice n;
    invoice(n);
    order("PA", n, 60);
    order("PB", n, 40, 1, "14");
    set("PEDVENDA", "COMISSREC_PV = 4, DESCDP_PV = 3", "NUM_PV = 'PB'"); // no order discount: values add up
    set("PEDVENDA", "COMISSREC_PV = null", "NUM_PV = 'PA'");
    dm.AbrirNotasPendentes("", 0, 0);
    ASSERT_EQ(dm.cdsGera.recordCount(), 1);
    EXPECT_DOUBLE_EQ(dm.cdsGera.fieldByName("VALORPED").asFloat(), 100);
    // The orders come in no set order; whichever came first gave its values, null as 0.
    const std::string sit = field("SITDUP");
    EXPECT_TRUE(sit == "01" || sit == "14") << sit;
    const double comiss = dm.cdsGera.fieldByName("COMISSREC").asFloat();
    EXPECT_TRUE((sit == "01" && comiss == 0) || (sit == "14" && comiss == 4)) << sit << " " << comiss;
    // COMISSREC is filled even when the supplying order's value is null.
    EXPECT_FALSE(dm.cdsGera.fieldByName("COMISSREC").isNull());
    EXPECT_EQ(dm.cdsGera.fieldByName("DESCDP").asFloat(), sit == "14" ? 3 : 0);
    EXPECT_EQ(field("NOME_REP").size(), 30u); // cut to the field's size
    EXPECT_EQ(field("NOME_PREP"), "PREPOSTO");
    std::vector<std::string> orders;
    // cdsPed lists both orders under the current invoice; sorting removes their unset order before
    // comparing.
    for (dm.cdsPed.first(); !dm.cdsPed.eof(); dm.cdsPed.next()) orders.push_back(dm.cdsPed.fieldByName("Num").asString());
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, (std::vector<std::string>{"PA", "PB"}));
}

// The order is linked through NOTASAI_PEDVEND but has no items on the invoice. It is left out
// entirely: VALORPED 0, TPNOTA null, no term from its 'PRAZO 30' notes and no row in cdsPed.
TEST_F(PendingComputed, AnOrderWithoutItemsOnTheInvoiceIsSkipped) {
    Invoice n;
    invoice(n);
    exec("insert into PEDVENDA (NUM_PV, CODCLI_PV, SITDUP_PV, OBS_PV) values ('PX', 1, '01', 'PRAZO 30')");
    exec("insert into NOTASAI_PEDVEND values (1, '000001', '1', 'PX')");
    exec("insert into PARAM values ('GERADUP', 'SUF_DESCTO_SUFRAMA', 'N')");
    dm.AbrirNotasPendentes("", 0, 0);
    ASSERT_EQ(dm.cdsGera.recordCount(), 1);
    EXPECT_EQ(dm.cdsGera.fieldByName("VALORPED").asFloat(), 0);
    EXPECT_TRUE(dm.cdsGera.fieldByName("TPNOTA").isNull());
    EXPECT_EQ(field("PRAZOPED"), "");
    EXPECT_EQ(dm.cdsPed.recordCount(), 0);
}

// Under the company rules chosen by the CONFIG row, situations '01', '1', '14' and '03' stamp
// DTGERACONT_NS with 1901-01-01. '10' and an empty situation leave it null.
TEST_F(PendingComputed, ThePaldiWriteOffBySituation) {
    const std::pair<const char*, bool> cases[] = {{"01", true}, {"1", true}, {"14", true}, {"03", true}, {"10", false}, {"", false}};
    exec("insert into CONFIG values ('PALDI', 'T', 'N')");
    dm.Empresa = RegrasEmpresa::De("PALDI");
    int k = 0;
    for (const auto& [sit, off] : cases) {
        Invoice n;
        // Numbers 000001 to 000006 follow case order; the second loop resets k and rebuilds them
        // the same way.
        n.docto = "00000" + std::to_string(++k);
        invoice(n);
        order("P" + std::to_string(k), n, 100, 1, sit);
    }
    dm.AbrirNotasPendentes("", 0, 0);
    k = 0;
    for (const auto& [sit, off] : cases) {
        ASSERT_TRUE(locate("00000" + std::to_string(++k)));
        const data::Field& stamp = dm.cdsGera.fieldByName("DTGERACONT_NS");
        if (off) EXPECT_EQ(stamp.asDateTime(), EncodeDate(1901, 1, 1)) << sit;
        else EXPECT_TRUE(stamp.isNull()) << sit;
    }
}

// Invoice 000001 exists in series 1 and 2 with an order each. Locating by series moves cdsPed to
// that invoice's own order alone.
TEST_F(PendingComputed, InvoicesSharingANumberInTwoSeriesStayApart) {
    Invoice a;
    a.serie = "1";
    invoice(a);
    order("PA", a, 70);
    Invoice b;
    b.serie = "2";
    invoice(b);
    order("PB", b, 30);
    dm.AbrirNotasPendentes("", 0, 0);
    ASSERT_TRUE(locate("000001", "1"));
    EXPECT_DOUBLE_EQ(dm.cdsGera.fieldByName("VALORPED").asFloat(), 70);
    ASSERT_EQ(dm.cdsPed.recordCount(), 1);
    EXPECT_EQ(dm.cdsPed.fieldByName("Num").asString(), "PA");
    ASSERT_TRUE(locate("000001", "2"));
    EXPECT_DOUBLE_EQ(dm.cdsGera.fieldByName("VALORPED").asFloat(), 30);
    ASSERT_EQ(dm.cdsPed.recordCount(), 1);
    EXPECT_EQ(dm.cdsPed.fieldByName("Num").asString(), "PB");
}
