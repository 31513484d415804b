// The reprocessing reads what its steps need for all ticked copies at once, in a fixed number of
// statements, and takes each copy's item copies and orders as the database holds them when the
// reprocessing starts; through a server a few milliseconds away it writes the rows of the
// embedded run.
#include "support/EtapasTDM.h"
#include "ReprocessFixture.h"
#include "platform/sql/Transaction.h"

#include "db/ConfigurarConexao.h"
#include "db/TCRSQLConnection.h"
#include "delay_proxy/DelayProxy.h"
#include "platform/sql/Query.h"
#include "reprocess/LeituraReprocessa.h"
#include "salesorder/TPedVenda.h"
#include "support/ServerDatabase.h"

#include <chrono>
#include <filesystem>

namespace fat::test {
namespace {

struct LeituraReprocessa : ReprocessFixture {
    // The embedded file worked as through a server: the lookups read at once, the writes in blocks.
    LeituraReprocessa() { dm.sqlCon.setFewCalls(true); }

    // A source invoice in branch `filial` and its copy in branch `filial` x 100 (value 90.00,
    // one old item copy of 80.00), with `pedidos` orders of `itens` items each behind it.
    void copia(int filial, const std::string& docto, int pedidos = 1, int itens = 1) {
        notaSai({.filial = filial, .docto = docto, .valor = 100});
        notaSai({.filial = filial * 100, .docto = docto, .valor = 90, .vrmerc = 90});
        itemCopia(filial * 100, docto, 1, "OLD", 80);
        for (int p = 1; p <= pedidos; ++p) {
            std::vector<Item> linhas;
            for (int i = 1; i <= itens; ++i)
                linhas.push_back({.item = std::to_string(i), .prod = "PR" + std::to_string(i),
                                  .preco = 10.0 + i, .bruto = 10.0 + i, .grade = {{"38", 2.0 * p}}});
            pedidoNota("P" + std::to_string(filial) + docto.substr(3) + "-" + std::to_string(p), {filial, docto, "1"}, linhas);
        }
    }
    // Ticks the listed copies named "branch/number" and no other.
    void marcarCopias(const std::vector<std::string>& copias) {
        data::ClientDataSet& l = dm.cdsNFVrDif;
        for (l.first(); !l.eof(); l.next()) {
            const std::string nome = l.fieldByName("FILIAL_NS").asString() + "/" + l.fieldByName("DOCTO_NS").asString();
            l.edit();
            l.fieldByName("SELEC").setAsBoolean(std::find(copias.begin(), copias.end(), nome) != copias.end());
            l.post();
        }
        l.first();
    }
    std::string produtos(int filial, const std::string& docto) {
        std::string r;
        for (const auto& i : itensNS(filial, docto)) r += i.prod + "x" + FormatFloat("0", i.qtde) + " ";
        return r;
    }
};

// Statements that read (the writes of each copy are its own).
bool Leitura(const std::string& texto) {
    return UpperCase(texto.substr(0, 6)) == "SELECT" && texto.find("RDB$") == std::string::npos;
}

TEST_F(LeituraReprocessa, ReadsInAFixedNumberOfStatementsWhateverTheCopiesOrdersAndItems) {
    struct Caso {
        int copias, pedidos, itens;
    };
    std::vector<std::uint64_t> leituras;
    for (const Caso& c : {Caso{2, 1, 1}, Caso{6, 3, 4}, Caso{130, 1, 2}}) {
        for (const char* t : {"NOTASAI", "ITENSNS", "NOTASAI_PEDVEND", "ITENSPVGRADE", "ITENSPV", "PEDVENDA"})
            db.exec(std::string("delete from ") + t);
        for (int i = 1; i <= c.copias; ++i) copia(1, FormatFloat("000000", i), c.pedidos, c.itens);
        listar();
        marcar();
        std::uint64_t lidas = 0;
        dm.sqlCon.setStatementObserver([&](const std::string& texto, const std::vector<Value>&) {
            if (Leitura(texto)) ++lidas;
        });
        dm.ReprocessarItens();
        dm.sqlCon.setStatementObserver({});
        leituras.push_back(lidas);
        for (int i = 1; i <= c.copias; ++i) {
            const std::string docto = FormatFloat("000000", i);
            SCOPED_TRACE(docto);
            const auto itens = itensNS(100, docto);
            ASSERT_EQ(itens.size(), static_cast<std::size_t>(c.itens)) << "one copy row per product and price";
            EXPECT_DOUBLE_EQ(itens[0].qtde, c.pedidos * (c.pedidos + 1)) << "2 + 4 + ... pairs over the orders";
        }
    }
    EXPECT_EQ(leituras[1], leituras[0]);
    EXPECT_LT(leituras[0], 30u); // the parameters, one by one, and the read set's five statements
    // Past 100 numbers of a branch, a second statement of each of the five.
    EXPECT_GT(leituras[2], leituras[0]);
    EXPECT_LE(leituras[2], leituras[0] + 5);
}

TEST_F(LeituraReprocessa, UntickedCopiesAmongTheTickedOnesStayAsTheyAre) {
    // Ticked: 100/000001 and 200/000003. Between them in branch and number, unticked: 100/000002,
    // 200/000001 and 100/000003 (same number as a ticked one under another branch).
    copia(1, "000001");
    copia(1, "000002");
    copia(1, "000003", 2, 2);
    copia(2, "000001");
    copia(2, "000003", 1, 3);
    listar();
    ASSERT_EQ(dm.cdsNFVrDif.recordCount(), 5);
    marcarCopias({"100/000001", "200/000003"});
    dm.ReprocessarItens();
    EXPECT_EQ(produtos(100, "000001"), "PR1x2 ");
    EXPECT_EQ(produtos(200, "000003"), "PR1x2 PR2x2 PR3x2 ");
    EXPECT_EQ(valores(200, "000003"), "72.00|72.00");
    for (const auto& [filial, docto] : std::vector<std::pair<int, std::string>>{{100, "000002"}, {200, "000001"}, {100, "000003"}}) {
        EXPECT_EQ(produtos(filial, docto), "OLDx1 ") << filial << "/" << docto;
        EXPECT_EQ(valores(filial, docto), "90.00|90.00") << filial << "/" << docto;
    }
}

TEST_F(LeituraReprocessa, ACopyIsRebuiltFromTheDatabaseAsItStandsWhenTheReprocessingStarts) {
    // Both listed; then, before "Reprocessar", the order of the first gets more pairs and a second
    // order, and the second copy's item copies are mended elsewhere so that it would no longer be
    // listed. The list's own values (the source invoice's value and discounts) stay as listed.
    copia(1, "000001");
    copia(1, "000002");
    listar();
    marcar();
    db.exec("update ITENSPVGRADE set QTPED_IT = 5 where PEDIDO_IT = 'P1001-1'");
    pedidoNota("P1001-9", {1, "000001", "1"}, {{.item = "1", .prod = "NEW", .preco = 3, .bruto = 3}});
    db.exec("update ITENSNS set PRREAL_SA = 90 where FILIAL_SA = 100 and DOCTO_SA = '000002'");
    dm.ReprocessarItens();
    EXPECT_EQ(produtos(100, "000001"), "PR1x5 NEWx1 ");
    EXPECT_EQ(valores(100, "000001"), "58.00|58.00");
    EXPECT_EQ(produtos(100, "000002"), "PR1x2 ") << "ticked, so rebuilt like any other";
    EXPECT_EQ(valores(100, "000002"), "22.00|22.00");
}

// Records this connection has read so far, through an index or in storage order.
std::int64_t RegistrosLidos(sql::Connection& c) {
    // The monitoring tables hold still for a transaction: a transaction of its own sees them now.
    sql::Transaction agora(c);
    sql::Query q(c);
    q.setSql("select sum(R.MON$RECORD_IDX_READS + R.MON$RECORD_SEQ_READS) from MON$ATTACHMENTS A"
             " join MON$RECORD_STATS R on R.MON$STAT_ID = A.MON$STAT_ID"
             " where A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    q.open();
    const std::int64_t lidos = q.field(0).asInteger();
    q.close();
    agora.commit();
    return lidos;
}

TEST_F(LeituraReprocessa, ReadsTheRowsOfTheTickedCopiesOnlyHoweverFarApartTheyAre) {
    // Ticked: 100/000001 and 200/000090, each with two orders of three items. The records read
    // for them alone are measured; then copies numbered between them are added in both branches,
    // unticked, and the ticked ones read again: the same records.
    copia(1, "000001", 2, 3);
    copia(2, "000090", 2, 3);
    const std::vector<reprocess::CopiaMarcada> marcadas{{100, "000001", "1"}, {200, "000090", "1"}};
    std::vector<std::string> textos;
    dm.sqlCon.setStatementObserver([&](const std::string& texto, const std::vector<Value>&) { textos.push_back(texto); });
    const auto ler = [&] {
        const std::int64_t antes = RegistrosLidos(dm.sqlCon);
        const auto leitura = reprocess::LerReprocessa(dm, marcadas);
        EXPECT_EQ(leitura->ItensCopia(marcadas[1]).rows.size(), 1u);
        EXPECT_EQ(leitura->PedidosNota(2, "000090", "1").size(), 2u);
        return RegistrosLidos(dm.sqlCon) - antes;
    };
    const std::int64_t sos = ler();
    for (int n = 2; n < 90; ++n)
        for (int filial : {1, 2}) copia(filial, FormatFloat("000000", n), 2, 3);
    const std::int64_t entreOutras = ler();
    dm.sqlCon.setStatementObserver({});
    EXPECT_GT(sos, 0);
    // The copies between them hold over 1,500 rows (item copies, links, orders, order items); what
    // the engine reads besides the ticked copies' rows (index pages of the links' table, which has
    // no key) stays well below that.
    EXPECT_LT(entreOutras, sos + 300) << "the unticked copies between them were read";
    for (const std::string& t : textos) EXPECT_EQ(UpperCase(t).find("BETWEEN"), std::string::npos) << t;
}

TEST_F(LeituraReprocessa, AnOrderBilledOnSeveralTickedInvoicesIsReadOnce) {
    // Nine branches; the source invoices of 100 and 900 share an order, one item billed on each.
    Item primeiro{.item = "1", .prod = "A", .preco = 10, .bruto = 10, .grade = {{"38", 3}}, .nota = {1, "000001", "1"}};
    Item segundo{.item = "2", .prod = "B", .preco = 20, .bruto = 20, .grade = {{"38", 4}}, .nota = {9, "000001", "1"}};
    pedido("PX", {primeiro, segundo});
    db.exec("update ITENSPV set DTFATUR_IT = '" + std::string(Emissao) + "' where PEDIDO_IT = 'PX'");
    for (int filial : {1, 9}) {
        notaSai({.filial = filial, .docto = "000001", .valor = 100});
        notaSai({.filial = filial * 100, .docto = "000001", .valor = 90, .vrmerc = 90});
        itemCopia(filial * 100, "000001", 1, "OLD", 80);
        inserir("NOTASAI_PEDVEND", {{"FILIAL_NP", I(filial)}, {"NUMNOTA_NP", T("000001")}, {"SERIENOTA_NP", T("1")},
                                    {"NUMPED_NP", T("PX")}});
    }
    for (int filial = 2; filial <= 8; ++filial) copia(filial, "000001");
    listar();
    ASSERT_EQ(dm.cdsNFVrDif.recordCount(), 9);
    marcar();
    dm.ReprocessarItens();
    EXPECT_EQ(produtos(100, "000001"), "Ax3 ");
    EXPECT_EQ(produtos(900, "000001"), "Bx4 ");
    for (int filial = 2; filial <= 8; ++filial) EXPECT_EQ(produtos(filial * 100, "000001"), "PR1x2 ") << filial;
    const auto leitura = reprocess::LerReprocessa(dm, {{100, "000001", "1"}, {900, "000001", "1"}});
    EXPECT_EQ(leitura->Pedido("PX").Itens.size(), 2u) << "once, not once per invoice";
}

// Every item copy of the copies and every copy's values, one line each, in key order.
std::string Copias(sql::Connection& c) {
    sql::Query q(c);
    std::string texto;
    q.setSql("select * from ITENSNS where FILIAL_SA >= 100 order by FILIAL_SA, DOCTO_SA, SERIE_SA, ITEM_SA");
    for (q.open(); !q.eof(); q.next()) {
        for (std::size_t i = 0; i < q.columns().size(); ++i)
            texto += q.columns()[i].name + "=" + (q.field(i).isNull() ? "null" : q.field(i).asString()) + ";";
        texto += "\n";
    }
    q.setSql("select FILIAL_NS, DOCTO_NS, SERIE_NS, VALOR_NS, VRMERC_NS from NOTASAI order by 1, 2, 3");
    for (q.open(); !q.eof(); q.next())
        for (std::size_t i = 0; i < 5; ++i) texto += q.field(i).asString() + (i == 4 ? "\n" : "|");
    return texto;
}

TEST_F(LeituraReprocessa, ThroughAServerAFewMillisecondsAwayItWritesTheRowsOfTheEmbeddedRun) {
    std::string dir;
    FAT_REQUIRE_SERVER_DIR(dir);
    copia(1, "000001", 2, 2);
    copia(1, "000002");
    copia(2, "000001", 1, 3);
    // Two rows of one product and price merge; a customer's code does not.
    notaSai({.docto = "000004"});
    notaSai({.filial = 100, .docto = "000004", .vrmerc = 90});
    itemCopia(100, "000004", 1, "OLD", 80);
    pedidoNota("PM", {1, "000004", "1"},
               {{.item = "1", .prod = "1234", .prodCli = "C-1", .grade = {{"37", 1}}},
                {.item = "2", .prod = "1234", .grade = {{"38", 2}}},
                {.item = "3", .prod = "1234", .grade = {{"39", 3}}}});

    dm.sqlCon.close();
    db.connection().close();
    test::ServerDatabaseFile file(dir, "reprocess-read-set");
    std::filesystem::copy_file(db.location(), file.path(), std::filesystem::copy_options::overwrite_existing);
    file.giveToServer();
    db.connection().open();
    dm.sqlCon.open();

    dm.sqlCon.setFewCalls(false); // the embedded engine's own way: lookups per copy, rows one by one
    listar();
    marcarCopias({"100/000001", "200/000001", "100/000004"});
    dm.ReprocessarItens();
    const std::string embutido = Copias(db.connection());

    tools::DelayProxy proxy(3050, std::chrono::microseconds(1500));
    proxy.start();
    EtapasTDM remoto;
    db::ConfigurarConexao(remoto.sqlCon, "127.0.0.1/" + std::to_string(proxy.port()) + ":" + file.path(),
                          db::SenhaPorChave("1"), "3");
    remoto.sqlCon.open();
    remoto.CarregarParametros();
    remoto.Empresa = dm.Empresa;
    remoto.TPFATUR = dm.TPFATUR;
    remoto.PedVendaBruto = std::make_unique<TPedVenda>(remoto.sqlCon);
    remoto.PedVendaLiquido = std::make_unique<TPedVenda>(remoto.sqlCon);
    remoto.AbrirNotasDiferenca("", 0, 0);
    data::ClientDataSet& lista = remoto.cdsNFVrDif;
    for (lista.first(); !lista.eof(); lista.next()) {
        const std::string nome = lista.fieldByName("FILIAL_NS").asString() + "/" + lista.fieldByName("DOCTO_NS").asString();
        lista.edit();
        lista.fieldByName("SELEC").setAsBoolean(nome != "100/000002");
        lista.post();
    }
    remoto.ReprocessarItens();
    remoto.sqlCon.close();

    db::TCRSQLConnection leitor;
    db::ConfigurarConexao(leitor, "localhost:" + file.path(), db::SenhaPorChave("1"), "3");
    leitor.open();
    EXPECT_EQ(Copias(leitor), embutido);
    EXPECT_NE(embutido.find("PROD_SA=C-1;"), std::string::npos) << embutido;
}

} // namespace
} // namespace fat::test
