// The preview window over previews made by hand: its list of invoices and receivables, the
// totals, the chart by due month, the keyboard and the accessibility tree, and the CSV and PDF
// written through the file chooser (the PDF read back with poppler's pdftotext and pdfinfo).
#include "support/PreviaExemplo.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "support_ui/AccessibilityAudit.h"

#include "generation/PreviaCsv.h"
#include "generation/TfrmPreviaGravacao.h"
#include "platform/core/Format.h"
#include "platform/ui/EscolhaArquivo.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace fat::test {
namespace {

using W = TfrmPreviaGravacao;

// Turns a UTF-8 literal into a QString, so the accented expected texts compare correctly.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The fixed header every window here is built with; the labels and every PDF page must echo its
// three parts.
CabecalhoPrevia Cabecalho() {
    return {U("Indústria Exemplo Ltda"), U("de 01/03/2026 a 20/03/2026"), QStringLiteral("127.0.0.1:/dados/erp.fdb")};
}

// Answers the file dialogs with a path given by the test, and records what they asked.
class EscolhaGravada {
public:
    // Installs a save-file chooser that records each request and answers with resposta_. An empty
    // answer stands for giving up, as the CSV test uses it. The chooser that was in place before
    // is kept in anterior_.
    explicit EscolhaGravada(QString resposta) : resposta_(std::move(resposta)) {
        anterior_ = ui::SetSaveFileChooser([this](QWidget*, const ui::PedidoArquivo& p) {
            pedidos.push_back(p);
            return resposta_;
        });
    }
    // Restores the previous chooser. In the CSV test, invalido is destroyed first and brings back
    // escolha's chooser, then escolha brings back the original. Copying is deleted because the
    // lambda captures this, and two copies would each restore.
    ~EscolhaGravada() { ui::SetSaveFileChooser(std::move(anterior_)); }
    EscolhaGravada(const EscolhaGravada&) = delete;
    EscolhaGravada& operator=(const EscolhaGravada&) = delete;
    // One entry per dialog that was opened, in order; the tests check the count, the title and the
    // filter.
    std::vector<ui::PedidoArquivo> pedidos;

private:
    QString resposta_;
    ui::EscolhaArquivo anterior_;
};

struct PreviewWindow : ::testing::Test {
    MessageRecorder mensagens;
    std::unique_ptr<W> janela;

    // Builds the window from the given preview (the sample by default) with the fixed header,
    // shows it and waits until it is exposed. Assigning to janela destroys any window opened
    // earlier.
    W& abrir(generation::PreviaGravacao previa = PreviaExemplo()) {
        janela = std::make_unique<W>(std::move(previa), Cabecalho());
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        return *janela;
    }
    static QString celula(const QTreeWidgetItem* item, int coluna) { return item->text(coluna); }
};

// The output of a poppler tool; the test fails when it cannot run.
QString Poppler(const QString& programa, const QStringList& argumentos) {
    // Runs the tool found on PATH and waits up to 30 seconds. Failures are non-fatal, so the
    // output, possibly empty, is still returned and the caller's own checks fail too.
    QProcess p;
    p.start(programa, argumentos);
    EXPECT_TRUE(p.waitForFinished(30000)) << programa.toStdString() << " did not run (poppler-utils missing?)";
    EXPECT_EQ(p.exitCode(), 0) << programa.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
int Paginas(const QString& pdf) {
    // Reads the "Pages: N" line of pdfinfo; -1 when there is none, which then fails every page
    // comparison.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Poppler("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
QString TextoPagina(const QString& pdf, int pagina) {
    const QString n = QString::number(pagina);
    // -layout keeps the columns on one text line, -f and -l limit the output to one page, and "-"
    // writes to standard output, which Poppler returns.
    return Poppler("pdftotext", {"-layout", "-enc", "UTF-8", "-f", n, "-l", n, pdf, "-"});
}

TEST_F(PreviewWindow, ListsEachInvoiceWithItsReceivablesUnderIt) {
    W& w = abrir();
    EXPECT_EQ(w.windowTitle(), U("Prévia da Gravação"));
    EXPECT_EQ(w.lbEmpresa->text(), U("Indústria Exemplo Ltda"));
    EXPECT_EQ(w.lbPeriodo->text(), U("Período: de 01/03/2026 a 20/03/2026"));
    EXPECT_EQ(w.lbBd->text(), QStringLiteral("127.0.0.1:/dados/erp.fdb"));

    QTreeWidget& t = *w.tvNotas;
    // The sample holds five invoices, one for each decision shown below.
    ASSERT_EQ(t.topLevelItemCount(), 5);
    struct Nota { const char* docto; const char* serie; const char* filial; const char* emissao; const char* decisao;
                  const char* filialCopia; const char* valorCopia; int duplicatas; };
    const Nota notas[] = {
        {"000101", "1", "1", "10/03/2026", "Gerada", "100", "1.000,01", 3},
        {"000102", "", "1", "11/03/2026", "Recusada", "", "", 0},
        {"000103", "U", "2", "12/03/2026", "Só carimbo", "200", "-0,99", 1},
        {"000104", "", "1", "13/03/2026", "Baixada (só carimbo)", "", "", 0},
        {"000105", "", "1", "13/03/2026", "Já gerada", "", "", 0},
    };
    for (int i = 0; i < 5; ++i) {
        const QTreeWidgetItem* item = t.topLevelItem(i);
        const Nota& n = notas[i];
        EXPECT_EQ(celula(item, W::ColNota), U(n.docto));
        EXPECT_EQ(celula(item, W::ColSerie), U(n.serie));
        EXPECT_EQ(celula(item, W::ColFilial), U(n.filial));
        EXPECT_EQ(celula(item, W::ColEmissao), U(n.emissao));
        EXPECT_EQ(celula(item, W::ColDecisao), U(n.decisao));
        EXPECT_EQ(celula(item, W::ColFilialCopia), U(n.filialCopia));
        EXPECT_EQ(celula(item, W::ColValorCopia), U(n.valorCopia));
        EXPECT_EQ(celula(item, W::ColParcela), QString()) << "an invoice row holds no receivable";
        EXPECT_EQ(item->childCount(), n.duplicatas) << n.docto;
        // Invoices with receivables open expanded, because this list is under W::MaximoAbertas;
        // childless ones have nothing to expand.
        EXPECT_TRUE(item->childCount() == 0 || item->isExpanded()) << n.docto;
    }
    // The refusal's text, on one line in the list and whole in the tooltip.
    const QTreeWidgetItem* recusada = t.topLevelItem(1);
    // In the column, the refusal's line break becomes a space; the tooltip keeps the "\n".
    EXPECT_EQ(celula(recusada, W::ColMotivo),
              U("Condição de pagamento \"30/60\" sem parcelas; nota 000102 verifique o cadastro."));
    EXPECT_EQ(recusada->toolTip(W::ColDecisao),
              U("Condição de pagamento \"30/60\" sem parcelas; nota 000102\nverifique o cadastro."));

    struct Parcela { int nota, indice; const char *ordem, *vencimento, *valor, *base, *comissao, *situacao; };
    // nota indexes the top-level row and indice the child under it. 000101's three values add up
    // to its copy's value: 333,35 + 333,33 + 333,33 = 1.000,01. "Ã" checks that a non-ASCII
    // situation passes through unchanged.
    const Parcela parcelas[] = {
        {0, 0, "A", "09/04/2026", "333,35", "333,35", "16,67", "A"},
        {0, 1, "B", "24/04/2026", "333,33", "333,33", "16,67", "A"},
        {0, 2, "C", "09/05/2026", "333,33", "333,33", "16,67", "Ã"},
        {2, 0, "A", "05/01/2027", "1.234.567,90", "0,00", "0,00", "P"},
    };
    for (const Parcela& p : parcelas) {
        const QTreeWidgetItem* item = t.topLevelItem(p.nota)->child(p.indice);
        EXPECT_EQ(celula(item, W::ColNota), QString()) << "a receivable row repeats no invoice column";
        EXPECT_EQ(celula(item, W::ColParcela), U(p.ordem));
        EXPECT_EQ(celula(item, W::ColVencimento), U(p.vencimento));
        EXPECT_EQ(celula(item, W::ColValor), U(p.valor));
        EXPECT_EQ(celula(item, W::ColBaseComissao), U(p.base));
        EXPECT_EQ(celula(item, W::ColComissao), U(p.comissao));
        EXPECT_EQ(celula(item, W::ColSituacao), U(p.situacao));
    }
}

TEST_F(PreviewWindow, ShowsTheTotalsAndOneBarPerDueMonth) {
    W& w = abrir();
    // The value of the receivables is 1.000,01 + 1.234.567,90 = 1.235.567,91. The value of the
    // copies is 000101's 1.000,01 plus 000103's -0,99, which is 999,02.
    const std::pair<const char*, const char*> totais[] = {
        {"Gerada", "1"},       {"Só carimbo", "1"},      {"Baixada (só carimbo)", "1"}, {"Já gerada", "1"},
        {"Não elegível", "0"}, {"Recusada", "1"},        {"Sem duplicatas", "0"},       {"Notas", "5"},
        {"Duplicatas", "4"},   {"Valor das duplicatas", "1.235.567,91"}, {"Cópias", "2"},
        {"Valor das cópias", "999,02"},
    };
    // Totais must hold exactly these twelve titles, so a total added to the window without this
    // list fails here.
    EXPECT_EQ(w.Totais.size(), std::size(totais));
    for (const auto& [titulo, valor] : totais) {
        const auto it = w.Totais.find(U(titulo));
        ASSERT_NE(it, w.Totais.end()) << titulo;
        EXPECT_EQ(it->second->text(), U(valor)) << titulo;
        EXPECT_TRUE(it->second->isVisible()) << titulo;
    }

    QChart* grafico = w.chvMeses->chart();
    ASSERT_EQ(grafico->series().size(), 1);
    auto* serie = qobject_cast<QBarSeries*>(grafico->series().front());
    ASSERT_NE(serie, nullptr);
    ASSERT_EQ(serie->barSets().size(), 1);
    const QBarSet* barras = serie->barSets().front();
    // value(0) yields null when the chart has no horizontal axis, and the ASSERT stops on that.
    auto* eixo = qobject_cast<QBarCategoryAxis*>(grafico->axes(Qt::Horizontal).value(0));
    ASSERT_NE(eixo, nullptr);
    // Due months in date order, so 01/2027 comes after 05/2026.
    EXPECT_EQ(eixo->categories(), (QStringList{"04/2026", "05/2026", "01/2027"}));
    ASSERT_EQ(barras->count(), 3);
    // April sums 333,35 + 333,33 = 666.68, and May holds only 333,33. The 01/2027 bar is
    // 1234567.8951, which the list shows rounded as 1.234.567,90, so the chart takes unrounded
    // values.
    EXPECT_DOUBLE_EQ(barras->at(0), 666.68);
    EXPECT_DOUBLE_EQ(barras->at(1), 333.33);
    EXPECT_DOUBLE_EQ(barras->at(2), 1234567.8951);
}

TEST_F(PreviewWindow, AnEmptyPreviewShowsZeroTotalsAndNoBar) {
    // {} is an empty PreviaGravacao: no invoices and no receivables.
    W& w = abrir({});
    EXPECT_EQ(w.tvNotas->topLevelItemCount(), 0);
    EXPECT_EQ(w.Totais.at(U("Notas"))->text(), "0");
    EXPECT_EQ(w.Totais.at(U("Valor das duplicatas"))->text(), "0,00");
    // value(0) yields null when there is no series. The series must still exist, with one set that
    // holds no bar.
    auto* serie = qobject_cast<QBarSeries*>(w.chvMeses->chart()->series().value(0));
    ASSERT_NE(serie, nullptr);
    EXPECT_EQ(serie->barSets().front()->count(), 0);
}

TEST_F(PreviewWindow, IsAnMdiChildReachedByTabAndOnTheAccessibilityTree) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // W::Abrir adds the window to the given area, so its parent is the QMdiSubWindow checked
    // below.
    W* w = W::Abrir(area, PreviaExemplo(), Cabecalho());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowTitle(), U("Prévia da Gravação"));
    EXPECT_EQ(w->size(), QSize(880, 580));

    std::string faltas;
    // All faults are joined into one string, so a single failure message lists every one.
    for (const std::string& f : AccessibilityFaults(*w)) faltas += f + "\n";
    EXPECT_EQ(faltas, "");
    const std::vector<QString> nomes = AccessibleNames(*w);
    // The list's object name, the three button captions, a total's title and the chart's title
    // must all be reachable by assistive tools.
    for (const char* nome : {"tvNotas", "Exportar CSV", "Imprimir PDF", "Fechar", "Valor das duplicatas",
                             "Valor das duplicatas por mês de vencimento"})
        EXPECT_NE(std::find(nomes.begin(), nomes.end(), U(nome)), nomes.end()) << nome;

    // Tab goes from the list through the three buttons and back.
    area.setActiveSubWindow(sub);
    w->tvNotas->setFocus();
    // Focus changes arrive through the event loop, so the test waits instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->tvNotas->hasFocus(); }, 2000));
    for (QWidget* proximo : std::initializer_list<QWidget*>{w->btExportarCsv, w->btImprimirPdf, w->btFechar, w->tvNotas}) {
        // Tab goes to whichever widget holds focus now. The last step must land on tvNotas again,
        // which closes the cycle.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return proximo->hasFocus(); }, 2000))
            << proximo->objectName().toStdString() << " after Tab; focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }
    // "Fechar" closes the child window.
    QPointer<QMdiSubWindow> guarda(sub);
    // guarda becomes null once the sub-window is deleted, so the wait proves that "Fechar" removes
    // the frame and not only hides it.
    QTest::mouseClick(w->btFechar, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guarda.isNull(); }, 2000));
}

TEST_F(PreviewWindow, ExportsTheCsvToTheFileChosen) {
    TempDir dir;
    W& w = abrir();
    {
        // An empty answer means the user gave up. The dialog was asked once, with its title and a
        // *.csv filter, and no box followed.
        EscolhaGravada desistiu{QString()};
        QTest::mouseClick(w.btExportarCsv, Qt::LeftButton);
        ASSERT_EQ(desistiu.pedidos.size(), 1u);
        EXPECT_EQ(desistiu.pedidos[0].titulo, U("Exportar CSV"));
        EXPECT_TRUE(desistiu.pedidos[0].filtro.contains(QStringLiteral("*.csv")));
        EXPECT_TRUE(mensagens.boxes.empty()) << "giving up writes nothing and says nothing";
    }
    // A name without an extension gets ".csv".
    const QString escolhido = QString::fromStdString(dir.file("prévia março"));
    // The chosen name has an accent, a space and no extension.
    EscolhaGravada escolha(escolhido);
    QTest::mouseClick(w.btExportarCsv, Qt::LeftButton);
    // encodeName gives the file system's form of the accented name, and the binary read keeps the
    // bytes exactly as PreviaCsv produces them.
    std::ifstream lido(QFile::encodeName(escolhido + ".csv").toStdString(), std::ios::binary);
    ASSERT_TRUE(lido.good());
    const std::string conteudo{std::istreambuf_iterator<char>(lido), std::istreambuf_iterator<char>()};
    EXPECT_EQ(conteudo, generation::PreviaCsv(w.Previa()));
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].icon, MessageIcon::Information);

    // A folder that does not exist: the error box, no file.
    EscolhaGravada invalido(QString::fromStdString(dir.file("nao/existe.csv")));
    QTest::mouseClick(w.btExportarCsv, Qt::LeftButton);
    ASSERT_EQ(mensagens.boxes.size(), 2u);
    EXPECT_EQ(mensagens.boxes[1].icon, MessageIcon::Error);
}

TEST_F(PreviewWindow, PrintsOnePageWithTheHeaderTheTotalsAndTheChart) {
    TempDir dir;
    W& w = abrir();
    const QString pdf = QString::fromStdString(dir.file("previa.pdf"));
    EscolhaGravada escolha(pdf);
    QTest::mouseClick(w.btImprimirPdf, Qt::LeftButton);
    ASSERT_EQ(escolha.pedidos.size(), 1u);
    EXPECT_TRUE(escolha.pedidos[0].filtro.contains(QStringLiteral("*.pdf")));
    ASSERT_TRUE(QFile::exists(pdf));
    // The five-invoice sample fits on a single page.
    EXPECT_EQ(Paginas(pdf), 1);
    const QString texto = TextoPagina(pdf, 1);
    for (const char* parte : {"Indústria Exemplo Ltda", "Prévia da Gravação", "Período: de 01/03/2026 a 20/03/2026",
                              "127.0.0.1:/dados/erp.fdb", "Página 1 de 1", "000101", "Condição de pagamento",
                              "1.234.567,90", "Valor das duplicatas", "1.235.567,91", "Valor das cópias", "999,02",
                              "Valor das duplicatas por mês de vencimento", "04/2026", "01/2027"})
        EXPECT_TRUE(texto.contains(U(parte))) << parte << " not in\n" << texto.toStdString();
    // The counts beside their captions (the chart's labels may share a text line with them).
    for (const char* contagem : {"Notas\\s+5(\\s|$)", "Duplicatas\\s+4(\\s|$)", "Recusada\\s+1(\\s|$)",
                                 "Não elegível\\s+0(\\s|$)"})
        EXPECT_TRUE(QRegularExpression(U(contagem), QRegularExpression::MultilineOption).match(texto).hasMatch())
            << contagem << " not in\n" << texto.toStdString();
}

// Enough invoices for several pages: every page has the header and its number, the rows go on
// page after page in order, each full page holding as many as the first, and the totals come after
// the last row.
TEST_F(PreviewWindow, ALongPreviewRunsOverPagesWithTheHeaderOnEach) {
    // 150 invoices, each with receivable A worth i and B worth 0,01, both marked "SX" so their
    // text lines can be told from the header and the totals.
    generation::PreviaGravacao previa;
    const int notas = 150;
    for (int i = 1; i <= notas; ++i) {
        generation::NotaPrevista n;
        n.Filial = 1;
        n.Docto = "N" + FormatFloat("00000", i);
        // i % 28 keeps the day between 1 and 28, which is valid in every month.
        n.Emissao = EncodeDate(2026, 3, 1 + i % 28);
        n.Decisao = generation::DecisaoNota::Gerada;
        n.Duplicatas = {Duplicata("A", EncodeDate(2026, 4, 1 + i % 28), i, i, 0, "SX"),
                        Duplicata("B", EncodeDate(2026, 5, 1 + i % 28), 0.01, 0.01, 0, "SX")};
        previa.Notas.push_back(n);
    }
    // Each invoice takes three rows in the list: its own and one for each of its two receivables.
    const int linhas = notas * 3;
    TempDir dir;
    const QString pdf = QString::fromStdString(dir.file("longa.pdf"));
    ImprimirPreviaPdf(previa, Cabecalho(), pdf);
    const int paginas = Paginas(pdf);
    ASSERT_GE(paginas, 3);

    // Matches an invoice line starting with N and five digits, or a receivable line with A or B, a
    // date, and SX at its end.
    const QRegularExpression linhaLista(QStringLiteral("^\\s*(N\\d{5}\\b|[AB]\\s+\\d\\d/\\d\\d/\\d{4}\\s.*SX\\s*$)"),
                                        QRegularExpression::MultilineOption);
    const QRegularExpression docto(QStringLiteral("N(\\d{5})"));
    // porPagina is the first page's row count, vistas the rows seen so far, proxima the next
    // expected invoice number, and paginaTotais the page that holds the totals.
    int porPagina = 0, vistas = 0, proxima = 1, paginaTotais = 0;
    for (int pagina = 1; pagina <= paginas; ++pagina) {
        const QString texto = TextoPagina(pdf, pagina);
        for (const char* parte : {"Indústria Exemplo Ltda", "Período: de 01/03/2026 a 20/03/2026",
                                  "127.0.0.1:/dados/erp.fdb"})
            EXPECT_TRUE(texto.contains(U(parte))) << parte << " on page " << pagina;
        EXPECT_TRUE(texto.contains(U("Página %1 de %2").arg(pagina).arg(paginas))) << pagina;
        int nestaPagina = 0;
        for (auto it = linhaLista.globalMatch(texto); it.hasNext();) {
            const QString linha = it.next().captured(0);
            ++nestaPagina;
            const auto d = docto.match(linha);
            if (d.hasMatch()) {
                // Invoice numbers must go on from page to page with no gap or repeat.
                EXPECT_EQ(d.captured(1).toInt(), proxima) << "page " << pagina;
                proxima = d.captured(1).toInt() + 1;
            }
        }
        if (pagina == 1) porPagina = nestaPagina;
        vistas += nestaPagina;
        // Every page before the last row is reached must be as full as the first; only the last
        // list page may be shorter.
        if (vistas < linhas) {
            EXPECT_EQ(nestaPagina, porPagina) << "page " << pagina << " is not full";
        }
        if (texto.contains(U("Valor das duplicatas"))) {
            EXPECT_EQ(paginaTotais, 0) << "the totals twice";
            paginaTotais = pagina;
            EXPECT_EQ(vistas, linhas) << "the totals before the last row";
            // 1 + 2 + ... + 150 and 150 cents.
            EXPECT_TRUE(texto.contains(QStringLiteral("11.326,50"))) << texto.toStdString();
        }
    }
    EXPECT_EQ(vistas, linhas);
    EXPECT_EQ(proxima, notas + 1);
    ASSERT_GT(porPagina, 10);
    // A ceiling division: 450 rows at 40 a page give 12 pages. The totals and the chart may need
    // one more page.
    const int paginasLista = (linhas + porPagina - 1) / porPagina;
    EXPECT_TRUE(paginas == paginasLista || paginas == paginasLista + 1) << paginas << " pages for " << paginasLista;
    EXPECT_EQ(paginaTotais, paginas) << "the totals and the chart end the printout";
}

TEST_F(PreviewWindow, PrintingToAFolderThatDoesNotExistShowsTheError) {
    TempDir dir;
    W& w = abrir();
    EscolhaGravada escolha(QString::fromStdString(dir.file("nao/existe.pdf")));
    QTest::mouseClick(w.btImprimirPdf, Qt::LeftButton);
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].icon, MessageIcon::Error);
    EXPECT_NE(mensagens.boxes[0].text.find("existe.pdf"), std::string::npos) << mensagens.boxes[0].text;
}

// A busy month's list opens with its invoices closed, their receivables under them, shown on
// demand (a list up to the limit opens with every invoice open, as the first test shows).
TEST_F(PreviewWindow, ALongListOpensWithItsInvoicesClosed) {
    // One invoice more than the most that open expanded.
    const std::size_t n = W::MaximoAbertas + 1;
    generation::PreviaGravacao previa;
    for (std::size_t i = 0; i < n; ++i) {
        // A copy of the sample's first invoice, with its three receivables, under a distinct
        // number.
        generation::NotaPrevista nota = PreviaExemplo().Notas.front();
        nota.Docto = std::to_string(100000 + i);
        previa.Notas.push_back(nota);
    }
    QTreeWidget& t = *abrir(std::move(previa)).tvNotas;
    ASSERT_EQ(static_cast<std::size_t>(t.topLevelItemCount()), n);
    // The first and last invoices keep their three receivables but start collapsed.
    for (const int i : {0, static_cast<int>(n) - 1}) {
        EXPECT_EQ(t.topLevelItem(i)->childCount(), 3);
        EXPECT_FALSE(t.topLevelItem(i)->isExpanded());
    }
}

} // namespace
} // namespace fat::test
