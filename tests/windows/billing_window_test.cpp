// The billing window over a data module on a real database: its look, the states of its
// buttons, the filter boxes, loads (empty, counted, failing, two windows), row colours and the
// manual write-off with F1.
#include "BillingWindowFixture.h"

#include "platform/core/Format.h"
#include "platform/ui/DateBox.h"

#include <algorithm>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <set>

namespace fat::test {
namespace {

using BillingWindow = BillingWindowFixture;

// Builds QStrings from UTF-8 literals, so that accented captions such as "Emissão" compare equal
// to what the widgets hold.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Reads the horizontal header text of each model column, left to right; a model with no columns
// gives an empty list.
std::vector<std::string> Titulos(const ui::DataGrid& grid) {
    std::vector<std::string> r;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        r.push_back(grid.model()->headerData(c, Qt::Horizontal).toString().toStdString());
    return r;
}

TEST_F(BillingWindow, OpensWithEveryControlInItsPlaceAndTheDatabaseShown) {
    TfrmProcessaNF* w = abrir();
    EXPECT_EQ(w->size(), QSize(882, 478));
    EXPECT_EQ(w->windowTitle(), U("Consulta Faturamento  -   ") + QString::fromStdString(db.location()));
    EXPECT_EQ(texto(w->lbBd), db.location());

    // Each control is looked up by object name anywhere under the window; the ASSERT ends the test
    // at the first name that is not found, before its geometry is read.
    struct Place { const char* name; QRect geometry; };
    const Place places[] = {
        {"Panel1", {0, 0, 882, 43}},        {"deEmisIni", {159, 10, 105, 21}},  {"deEmisFim", {304, 10, 105, 21}},
        {"edDocto", {457, 10, 80, 21}},     {"btProc", {706, 8, 164, 25}},      {"dbgGera", {0, 43, 882, 240}},
        {"pbProgresso", {144, 283, 735, 17}}, {"DBGrid1", {683, 305, 192, 94}}, {"Panel4", {0, 405, 882, 47}},
        {"btGravar", {301, 11, 129, 25}},   {"btDesistir", {451, 11, 129, 25}}, {"btFechar", {706, 11, 164, 25}},
        {"Panel3", {0, 452, 882, 26}},
    };
    for (const auto& p : places) {
        const auto* control = w->findChild<QWidget*>(p.name);
        ASSERT_TRUE(control) << p.name;
        EXPECT_EQ(control->geometry(), p.geometry) << p.name;
    }
    // A null text skips the caption check (lbBd shows the database location, checked above), an
    // invalid colour such as `none` skips the colour check, and "" demands an empty caption.
    struct Caption { QWidget* control; QPoint at; const char* text; QColor colour; bool bold; };
    const QColor navy(0, 0, 128), maroon(128, 0, 0), none;
    const Caption captions[] = {
        {w->Label1, {9, 14}, "Emissão das Notas Inicial", navy, true}, {w->Label3, {272, 14}, "Final", navy, true},
        {w->Label4, {418, 14}, "Docto", navy, true},                   {w->lbProgresso, {4, 285}, "Processamento", none, false},
        {w->lbQtNotas, {4, 310}, "", navy, true},                      {w->lbBd, {5, 7}, nullptr, none, false},
        {w->btProc, {706, 8}, "Abrir Notas Pendentes", navy, true},   {w->btGravar, {301, 11}, "Gravar", maroon, true},
        {w->btDesistir, {451, 11}, "Desistir", maroon, true},         {w->btFechar, {706, 11}, "Fechar", maroon, true},
    };
    for (const auto& c : captions) {
        const std::string name = c.control->objectName().toStdString();
        EXPECT_EQ(c.control->pos(), c.at) << name;
        const QString text = c.control->property("text").toString();
        if (c.text) {
            EXPECT_EQ(text, U(c.text)) << name;
        }
        if (c.colour.isValid()) {
            // Push buttons draw their caption with ButtonText and labels with WindowText, so the
            // role checked depends on the control's class.
            const auto role = qobject_cast<QPushButton*>(c.control) ? QPalette::ButtonText : QPalette::WindowText;
            EXPECT_EQ(c.control->palette().color(QPalette::Active, role), c.colour) << name; // when enabled
        }
        EXPECT_EQ(c.control->font().bold(), c.bold) << name;
    }
    for (auto* button : {w->btProc, w->btGravar, w->btDesistir, w->btFechar})
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();

    // The end date opens filled with 20/03/2026, the day these tests treat as today, while the
    // start date opens empty.
    EXPECT_EQ(w->deEmisFim->edit()->text(), U("20/03/2026"));
    EXPECT_TRUE(w->deEmisIni->isEmpty());
    EXPECT_EQ(w->edDocto->text(), QString());
    // Six is also the width the document box is zero-filled to on leaving it, so a seventh typed
    // character never reaches the box.
    EXPECT_EQ(w->edDocto->maxLength(), 6);
    EXPECT_EQ(w->deEmisIni->toolTip(),
              U("Serão exibidas somente as notas com data de emissão igual ou superior a data informada."));
    EXPECT_EQ(w->deEmisFim->toolTip(),
              U("Serão exibidas somente as notas com data de emissão igual ou inferior a data informada."));
    // These controls have no caption of their own, so their object name doubles as their
    // accessible name.
    for (QWidget* c : {static_cast<QWidget*>(w->deEmisIni), static_cast<QWidget*>(w->deEmisFim),
                       static_cast<QWidget*>(w->edDocto), static_cast<QWidget*>(w->dbgGera),
                       static_cast<QWidget*>(w->DBGrid1)})
        EXPECT_EQ(c->accessibleName(), c->objectName());

    // Tab order; the filter boxes are reached with the mouse only.
    std::vector<std::string> order;
    // Walks the focus chain once round, starting and ending at btProc. It keeps only widgets that
    // take Tab focus and lie inside this window, which leaves the filter boxes out of the order.
    QWidget* at = w->btProc;
    do {
        if ((at->focusPolicy() & Qt::TabFocus) && w->isAncestorOf(at)) order.push_back(at->objectName().toStdString());
        at = at->nextInFocusChain();
    } while (at != w->btProc);
    EXPECT_EQ(order, (std::vector<std::string>{"btProc", "dbgGera", "btPrevia", "btGravar", "btDesistir", "btFechar", "DBGrid1"}));

    // The grids: titles are the fields' labels, cells blue and bold.
    EXPECT_EQ(Titulos(*w->dbgGera),
              (std::vector<std::string>{"Número NF", "Sit.", "TB", "Prazo NF", "Prazo Ped.", "Valor NF", "Valor Ped.",
                                        "Emissão", "Data Base Parcela", "Repres.", "Nome Representante", "Preposto",
                                        "Tp.Nf", "CFOP", "Cód.", "Nome", "Vr. Comissão Item Fat.",
                                        "Vr. Comissão Item Rec.", "Gerado"}));
    // Widths in pixels of the first three columns only; the other columns are not checked.
    EXPECT_EQ(w->dbgGera->horizontalHeader()->sectionSize(0), 70);
    EXPECT_EQ(w->dbgGera->horizontalHeader()->sectionSize(1), 30);
    EXPECT_EQ(w->dbgGera->horizontalHeader()->sectionSize(2), 22);
    EXPECT_EQ(w->dbgGera->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_TRUE(w->dbgGera->font().bold());
    EXPECT_TRUE(w->dbgGera->horizontalHeader()->font().bold());
    EXPECT_EQ(Titulos(*w->DBGrid1), (std::vector<std::string>{"Pedido", "TabPrazo"}));
    EXPECT_EQ(w->DBGrid1->horizontalHeader()->sectionSize(0), 73);
    EXPECT_EQ(w->DBGrid1->horizontalHeader()->sectionSize(1), 78);
}

// In the strings from estados, the four places stand for btProc, btGravar, btDesistir and
// btFechar, with '-' for a button that is off: "P--F" idle, "-GDF" loaded, "----" while loading.
TEST_F(BillingWindow, ButtonsGoIdleLoadingLoadedAndBackAndTheWindowStaysOpenWhileLoading) {
    notas(1);
    TfrmProcessaNF* w = abrir();
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_EQ(estados(*w), "P--F");

    std::string carregando;
    bool fechou = true;
    // Runs while the load is under way: it records the button states and tries to close the
    // sub-window, and close() returning false shows the window refused to go mid-load.
    duranteCarga([&] {
        carregando = estados(*w);
        fechou = sub->close();
    });
    // These filters still admit the single invoice, so the count after the load is 1.
    w->edDocto->setText("000001");
    w->deEmisIni->setDate(EncodeDate(2026, 3, 1));
    carregar(*w);
    EXPECT_EQ(carregando, "----");
    EXPECT_FALSE(fechou);
    EXPECT_EQ(estados(*w), "-GDF");
    EXPECT_EQ(texto(w->lbQtNotas), "1 notas pendentes.");

    // Desistir closes the list and puts every filter back as the window opened: empty document and
    // start date, end date 20/03/2026, empty count, progress at 0.
    clicar(w->btDesistir);
    EXPECT_EQ(estados(*w), "P--F");
    EXPECT_FALSE(dm.cdsGera.active());
    EXPECT_EQ(w->dbgGera->model()->rowCount(), 0);
    EXPECT_TRUE(w->edDocto->text().isEmpty());
    EXPECT_TRUE(w->deEmisIni->isEmpty());
    EXPECT_EQ(w->deEmisFim->edit()->text(), U("20/03/2026"));
    EXPECT_EQ(texto(w->lbQtNotas), "");
    EXPECT_EQ(texto(w->lbProgresso), "Processamento");
    EXPECT_EQ(w->pbProgresso->value(), 0);

    carregar(*w);
    EXPECT_EQ(estados(*w), "-GDF");
    // Gravar raises exactly one information box and returns the window to idle with an empty list.
    clicar(w->btGravar);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.boxes[0].text, "Notas Atualizadas com sucesso.");
    EXPECT_EQ(estados(*w), "P--F");
    EXPECT_EQ(w->dbgGera->model()->rowCount(), 0);

    // The QPointer turns null only once the sub-window is deleted, so the wait is for its
    // destruction, not merely its hiding.
    QPointer<QMdiSubWindow> fechada = sub;
    clicar(w->btFechar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fechada.isNull(); }));
}

TEST_F(BillingWindow, LeavingTheDocumentBoxFillsItWithZerosToSixCharacters) {
    TfrmProcessaNF* w = abrir();
    // Focus changes take effect only in an active window; without this the focus moves below would
    // not fire the zero fill.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    struct Case { const char* typed; const char* left; };
    // "1234567" is cut to six by maxLength before any fill; a box of blanks only or an empty box
    // is left alone; " 7" counts its blank, so two characters get four zeros: "0000 7".
    const Case cases[] = {{"7", "000007"}, {"123", "000123"}, {"12345", "012345"}, {"123456", "123456"},
                          {"1234567", "123456"}, {"   ", "   "}, {"", ""}, {" 7", "0000 7"}};
    for (const auto& c : cases) {
        w->edDocto->clear();
        w->edDocto->setFocus();
        ASSERT_TRUE(w->edDocto->hasFocus());
        QTest::keyClicks(w->edDocto, c.typed);
        // Moving the focus away is what triggers the fill.
        w->dbgGera->setFocus(); // the focus leaves the box
        EXPECT_EQ(w->edDocto->text().toStdString(), c.left) << "'" << c.typed << "'";
    }
}

// The start date 11/03 lies after the only invoice's 10/03 issue date, so nothing is listed, yet
// Gravar and Desistir still come on and no message appears.
TEST_F(BillingWindow, ALoadThatFindsNothingShowsZeroAndStillEnablesSaveAndCancel) {
    notas(1); // issued on 10/03/2026
    TfrmProcessaNF* w = abrir();
    w->deEmisIni->setDate(EncodeDate(2026, 3, 11));
    carregar(*w);
    EXPECT_EQ(texto(w->lbQtNotas), "0 notas pendentes.");
    EXPECT_EQ(estados(*w), "-GDF");
    EXPECT_EQ(w->dbgGera->model()->rowCount(), 0);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(BillingWindow, TheFilterBoxesBoundTheLoadAndAnEmptyDateBoundsNothing) {
    // The issue dates are written as quoted SQL literals: one long before, one on and one after
    // the window's opening end date.
    for (const auto& [docto, emissao] : std::vector<std::pair<const char*, const char*>>{
             {"000001", "'2019-07-01'"}, {"000002", "'2026-03-10'"}, {"000003", "'2026-03-21'"}}) {
        Invoice n;
        n.docto = docto;
        n.emissao = emissao;
        invoice(n);
    }
    TfrmProcessaNF* w = abrir();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    struct Case { const char* inicial; const char* final; const char* docto; std::vector<std::string> listed; };
    // The opening end date 20/03/2026 leaves out the invoice of the 21st; with both dates empty
    // all three are listed; "3" becomes "000003" before the load reads it; adding the end date
    // then excludes that one too.
    const Case cases[] = {
        {"", "20/03/2026", "", {"000001/1", "000002/1"}},     // as the window opens: everything up to today
        {"", "", "", {"000001/1", "000002/1", "000003/1"}},
        {"10/03/2026", "10/03/2026", "", {"000002/1"}},
        {"11/03/2026", "", "", {"000003/1"}},
        {"", "", "3", {"000003/1"}},                          // zero filled on leaving the box
        {"", "20/03/2026", "3", {}},
    };
    for (const auto& c : cases) {
        w->deEmisIni->edit()->setText(c.inicial);
        w->deEmisFim->edit()->setText(c.final);
        w->edDocto->setFocus();
        QTest::keyClicks(w->edDocto, c.docto);
        // Clicking btProc takes the focus from edDocto first, so the zero fill happens before the
        // filter is read.
        carregar(*w); // the click takes the focus from the box first
        EXPECT_EQ(listed(), c.listed) << c.inicial << " " << c.final << " " << c.docto;
        // Resetting between cases empties edDocto, so the next case's typing does not append to
        // the previous number.
        clicar(w->btDesistir);
    }
}

// 31 February does not exist; the message reports the text as typed, the buttons stay idle and
// cdsGera is never opened.
TEST_F(BillingWindow, AnInvalidDateIsShownAndNoLoadStarts) {
    notas(1);
    TfrmProcessaNF* w = abrir();
    w->deEmisIni->edit()->setText("31/02/2026");
    carregar(*w);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "'31/02/2026' is not a valid date");
    EXPECT_EQ(estados(*w), "P--F");
    EXPECT_FALSE(dm.cdsGera.active());
}

TEST_F(BillingWindow, TheProgressIsCountedPerInvoiceAndEndsWithTheLastOne) {
    notas(3);
    TfrmProcessaNF* w = abrir();
    std::vector<std::string> vistos;
    // A zero-interval timer fires whenever the event loop runs during the load. Parenting it to
    // the window deletes it with the window.
    auto* timer = new QTimer(w);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [&] {
        const std::string t = texto(w->lbProgresso) + " @" + std::to_string(w->pbProgresso->value()) + "/" +
                              std::to_string(w->pbProgresso->maximum());
        // Only steps seen while a load is running are kept, and a step equal to the last one kept
        // is skipped, so each entry is a distinct progress state.
        if (TfrmProcessaNF::CargaEmCurso() && (vistos.empty() || vistos.back() != t)) vistos.push_back(t);
    });
    timer->start();
    carregar(*w);
    timer->stop();
    // The window runs its events at the first invoice, then on a time budget, and at the last:
    // the steps seen go up one invoice at a time or more, from the first to the last.
    ASSERT_GE(vistos.size(), 2u);
    EXPECT_EQ(vistos.front(), "Processando 1 de 3 @1/3");
    EXPECT_EQ(vistos.back(), "Processando 3 de 3 @3/3");
    // The entries compare as plain strings; with one-digit counts "Processando 1 de 3 @1/3" sorts
    // before "Processando 2 de 3 @2/3", so sorted means the count never goes back.
    EXPECT_TRUE(std::is_sorted(vistos.begin(), vistos.end())) << ::testing::PrintToString(vistos);
    EXPECT_EQ(texto(w->lbProgresso), "Fim de Processamento");
    EXPECT_EQ(texto(w->lbQtNotas), "3 notas pendentes.");
}

TEST_F(BillingWindow, TheCountCarriesTheThousandsSeparatorOfTheRegionalSettings) {
    // Crosses four copies of the digits 0–9 to number 1 to 10000 (for example a=3, b=2, c=1, e=0
    // gives 3+20+100+0+1=124) and keeps 1 to 1234, each as a six-character document such as
    // "000124".
    exec("insert into NOTASAI (FILIAL_NS, DOCTO_NS, SERIE_NS, EMISSAO_NS, VALOR_NS, CFOP_NS, TPNOTA_NS, CODIGO_NS)"
         " select 1, lpad(x.n, 6, '0'), '1', '2026-03-10', 100, '5101', 'S', 1 from (with d as (select 0 as d from"
         " rdb$database union all select 1 from rdb$database union all select 2 from rdb$database union all select 3"
         " from rdb$database union all select 4 from rdb$database union all select 5 from rdb$database union all"
         " select 6 from rdb$database union all select 7 from rdb$database union all select 8 from rdb$database union"
         " all select 9 from rdb$database) select a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 1 as n from d a, d b, d c,"
         " d e) x where x.n <= 1234");
    TfrmProcessaNF* w = abrir();
    FormatSettings& settings = GlobalFormatSettings();
    // The global settings are copied first and restored at the end; EXPECT failures do not stop
    // the test, so the restore is still reached.
    const FormatSettings saved = settings;
    struct Case { char separator; const char* shown; };
    // The count 1234 is shown as "1.234" with '.' as separator and "1,234" with ','.
    for (const Case& c : {Case{'.', "1.234 notas pendentes."}, Case{',', "1,234 notas pendentes."}}) {
        settings.thousandSeparator = c.separator;
        carregar(*w);
        EXPECT_EQ(texto(w->lbQtNotas), c.shown);
        clicar(w->btDesistir);
    }
    settings = saved;
}

TEST_F(BillingWindow, RowsAreSilverForTypeCElseRedWhenAlreadyGenerated) {
    notas(2);
    // A second NOTASAI row under branch 100 with the same document and series is what makes
    // invoice 000002 show red below.
    exec("insert into NOTASAI (FILIAL_NS, DOCTO_NS, SERIE_NS, TPNOTA_NS) values (100, '000002', '1', 'S')");
    TfrmProcessaNF* w = abrir();
    carregar(*w);
    ASSERT_EQ(w->dbgGera->model()->rowCount(), 2);
    // One colour for every cell of a row; "none" keeps the grid's blue.
    const auto cor = [&](int row) {
        std::set<std::string> colours;
        for (int c = 0; c < w->dbgGera->model()->columnCount(); ++c) {
            const QVariant v = w->dbgGera->model()->index(row, c).data(Qt::ForegroundRole);
            colours.insert(v.isValid() ? v.value<QBrush>().color().name().toStdString() : "none");
        }
        return colours.size() == 1 ? *colours.begin() : "mixed";
    };
    EXPECT_EQ(cor(0), "none");
    EXPECT_EQ(cor(1), "#ff0000");
    // The load lists no type "C"; a row changed in memory shows the rule's order.
    struct Case { const char* tipo; const char* gerado; const char* colour; };
    // Type "C" is silver whatever GERADO holds; otherwise GERADO "S" gives red and "N" leaves the
    // grid's own colour.
    const Case cases[] = {{"C", "N", "#c0c0c0"}, {"C", "S", "#c0c0c0"}, {"S", "S", "#ff0000"}, {"S", "N", "none"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(locate("000001"));
        // The row is edited and posted in the dataset only; nothing is written to the database.
        dm.cdsGera.edit();
        dm.cdsGera.fieldByName("TPNOTA_NS").setAsString(c.tipo);
        dm.cdsGera.fieldByName("GERADO").setAsString(c.gerado);
        dm.cdsGera.post();
        EXPECT_EQ(cor(0), c.colour) << c.tipo << c.gerado;
    }
}

TEST_F(BillingWindow, TheOrdersGridShowsTheOrdersOfTheCurrentInvoice) {
    Invoice a, b;
    b.docto = "000002";
    invoice(a);
    invoice(b);
    order("PED1", a, 100);
    order("PED2", b, 50);
    order("PED3", b, 50);
    TfrmProcessaNF* w = abrir();
    carregar(*w);
    const auto pedidos = [&] {
        std::vector<std::string> r;
        for (int row = 0; row < w->DBGrid1->model()->rowCount(); ++row) r.push_back(celula(*w->DBGrid1, row, 0));
        return r;
    };
    EXPECT_EQ(pedidos(), std::vector<std::string>{"PED1"});
    // Clicking a row of the invoice grid moves the current invoice, and the orders grid follows
    // it.
    clicarLinha(*w->dbgGera, 1);
    EXPECT_EQ(pedidos(), (std::vector<std::string>{"PED2", "PED3"}));
    clicarLinha(*w->dbgGera, 0);
    EXPECT_EQ(pedidos(), std::vector<std::string>{"PED1"});
}

TEST_F(BillingWindow, F1WritesTheCurrentInvoiceOffOnlyWithItsNumberRetyped) {
    notas(2);
    TfrmProcessaNF* w = abrir();
    std::vector<std::string> mostrados;
    // Each case sets its answer here before the key is pressed; the hook records the dialog's
    // caption and then plays that answer on the dialog.
    std::function<void(TForm4&)> resposta;
    w->AoMostrarBaixa = [&](TForm4& d) {
        mostrados.push_back(d.Label2->text().toStdString());
        resposta(d);
    };
    // With nothing loaded F1 opens no dialog.
    QTest::keyClick(w->dbgGera, Qt::Key_F1); // nothing loaded yet
    EXPECT_TRUE(mostrados.empty());

    carregar(*w);
    clicarLinha(*w->dbgGera, 1);
    const auto digitar = [](const char* numero, std::function<void(TForm4&)> depois) {
        return [=](TForm4& d) {
            QTest::keyClicks(d.edNum, numero);
            depois(d);
        };
    };
    const auto baixar = [](TForm4& d) { QTest::mouseClick(d.BitBtn1, Qt::LeftButton); };
    const auto desistir = [](TForm4& d) { QTest::mouseClick(d.BitBtn2, Qt::LeftButton); };
    const auto esc = [](TForm4& d) { QTest::keyClick(d.edNum, Qt::Key_Escape); };
    struct Case {
        const char* name;
        Qt::Key key;
        std::function<void(TForm4&)> answer;
        bool shown, marked, refused;
    };
    // The number must match exactly: "2" is not zero-filled by the dialog, a trailing blank is not
    // trimmed, and the other row's number is refused. The only accepting case comes last, so every
    // earlier case still sees the row unmarked.
    const Case cases[] = {
        {"another key", Qt::Key_F2, {}, false, false, false},
        {"Desistir", Qt::Key_F1, digitar("000002", desistir), true, false, false},
        {"Esc", Qt::Key_F1, digitar("000002", esc), true, false, false},
        {"without the leading zeros", Qt::Key_F1, digitar("2", baixar), true, false, true},
        {"with a trailing blank", Qt::Key_F1, digitar("00002 ", baixar), true, false, true},
        {"the other invoice's number", Qt::Key_F1, digitar("000001", baixar), true, false, true},
        {"its number", Qt::Key_F1, digitar("000002", baixar), true, true, false},
    };
    for (const auto& c : cases) {
        mostrados.clear();
        messages.boxes.clear();
        resposta = c.answer;
        QTest::keyClick(w->dbgGera, c.key);
        EXPECT_EQ(mostrados, c.shown ? std::vector<std::string>{"Nota Fiscal 000002"} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(field("DOCTO_NS"), "000002") << c.name;
        const data::Field& stamp = dm.cdsGera.fieldByName("DTGERACONT_NS");
        // A write-off stamps DTGERACONT_NS with 01/01/1901; any other value, or none, counts as
        // unmarked.
        EXPECT_EQ(!stamp.isNull() && FormatDateTime("dd/mm/yyyy", stamp.asDateTime()) == "01/01/1901", c.marked) << c.name;
        ASSERT_EQ(messages.boxes.size(), c.refused ? 1u : 0u) << c.name;
        if (c.refused) {
            EXPECT_EQ(messages.boxes[0].text, "N\xFAmero da nota n\xE3o confere.");
        }
    }
    // After all cases the dataset is back in Browse, the other invoice is untouched and the
    // written-off row is still listed.
    EXPECT_EQ(dm.cdsGera.state(), data::DataSetState::Browse);
    ASSERT_TRUE(locate("000001"));
    EXPECT_TRUE(dm.cdsGera.fieldByName("DTGERACONT_NS").isNull());
    EXPECT_EQ(w->dbgGera->model()->rowCount(), 2); // the row stays listed

    // Once the list is reset there is no current invoice, and F1 again opens nothing.
    clicar(w->btDesistir);
    mostrados.clear();
    QTest::keyClick(w->dbgGera, Qt::Key_F1);
    EXPECT_TRUE(mostrados.empty());
}

TEST_F(BillingWindow, F1DuringALoadMarksTheInvoiceAtHandAndTheLoadKeepsTheMark) {
    notas(3);
    TfrmProcessaNF* w = abrir();
    std::string numero;
    w->AoMostrarBaixa = [&](TForm4& d) {
        numero = d.NumeroNota;
        QTest::keyClicks(d.edNum, QString::fromStdString(numero));
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
    };
    // F1 pressed mid-load writes off whichever invoice the load is on at that moment; the dialog's
    // own number is typed back, so it is accepted.
    duranteCarga([&] { QTest::keyClick(w->dbgGera, Qt::Key_F1); });
    carregar(*w);
    ASSERT_FALSE(numero.empty());
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(texto(w->lbQtNotas), "3 notas pendentes.");
    std::vector<std::string> baixadas;
    for (dm.cdsGera.first(); !dm.cdsGera.eof(); dm.cdsGera.next())
        if (!dm.cdsGera.fieldByName("DTGERACONT_NS").isNull()) baixadas.push_back(field("DOCTO_NS"));
    // Exactly one invoice is marked after the load, so the load's later passes did not clear or
    // repeat the mark.
    EXPECT_EQ(baixadas, std::vector<std::string>{numero});
    EXPECT_FALSE(dm.cdsGera.fieldByName("GERADO").isNull()) << "the load went on over every invoice";
}

TEST_F(BillingWindow, AFailedSaveShowsItsErrorAndKeepsTheWindowLoaded) {
    notas(1);
    TfrmProcessaNF* w = abrir();
    carregar(*w);
    ASSERT_EQ(estados(*w), "-GDF");
    // Closing the connection after the load makes the save's database work fail.
    dm.sqlCon.close(); // the save cannot reach the database
    clicar(w->btGravar);
    // The save's own errors only (the parameter read shows its box first), no success.
    ASSERT_FALSE(messages.boxes.empty());
    for (const auto& box : messages.boxes) EXPECT_EQ(box.icon, MessageIcon::Error) << box.text;
    EXPECT_EQ(messages.boxes.back().text, "the database connection is not open");
    // A failed save leaves the loaded list, count and buttons as they were, so it can be retried.
    EXPECT_EQ(estados(*w), "-GDF");
    EXPECT_EQ(w->dbgGera->model()->rowCount(), 1);
    EXPECT_EQ(texto(w->lbQtNotas), "1 notas pendentes.");
}

TEST_F(BillingWindow, AFailedLoadShowsItsErrorAndLeavesOnlyFecharEnabled) {
    notas(1);
    // DUPLICATAS is read for each invoice, so the load fails on its first one.
    exec("drop table DUPLICATAS"); // read for every invoice of the load
    TfrmProcessaNF* w = abrir();
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    carregar(*w);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Error);
    EXPECT_NE(messages.boxes[0].text.find("DUPLICATAS"), std::string::npos) << messages.boxes[0].text;
    EXPECT_EQ(estados(*w), "---F");
    EXPECT_EQ(texto(w->lbQtNotas), "");
    // The load's progress hooks are cleared even on failure, so a later load in any window is not
    // blocked.
    EXPECT_EQ(dm.Progresso, nullptr);
    EXPECT_EQ(TfrmProcessaNF::CargaEmCurso(), nullptr);
    // The grids are not left frozen by the interrupted load.
    EXPECT_FALSE(dm.cdsGera.controlsDisabled());
    EXPECT_FALSE(dm.cdsPed.controlsDisabled());
    // With controls enabled again, the grid shows every record the dataset holds.
    EXPECT_EQ(w->dbgGera->model()->rowCount(), dm.cdsGera.recordCount());

    QPointer<QMdiSubWindow> fechada = sub;
    clicar(w->btFechar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fechada.isNull(); }));
}

TEST_F(BillingWindow, ALoadReportsToItsOwnWindowAndNoOtherWindowSavesResetsOrLoadsMeanwhile) {
    notas(2);
    TfrmProcessaNF* a = abrir();
    TfrmProcessaNF* b = abrir();
    carregar(*b);
    ASSERT_EQ(estados(*b), "-GDF");
    // Every window shares the same data module, so opening a new one empties the list that b
    // showed.
    TfrmProcessaNF* c = abrir(); // the newest; its creation empties the list
    EXPECT_EQ(dm.cdsGera.recordCount(), 0);
    EXPECT_EQ(b->dbgGera->model()->rowCount(), 0);

    std::string estadosB, estadosC;
    // While a loads, b's Gravar and Desistir and c's load button are clicked; none of them acts,
    // so b keeps its loaded states and c stays idle.
    duranteCarga([&] {
        clicar(b->btGravar);
        clicar(b->btDesistir);
        clicar(c->btProc);
        estadosB = estados(*b);
        estadosC = estados(*c);
    });
    carregar(*a);
    EXPECT_EQ(estadosB, "-GDF");
    EXPECT_EQ(estadosC, "P--F");
    EXPECT_TRUE(messages.boxes.empty()); // no save ran, no load failed under another
    EXPECT_EQ(estados(*a), "-GDF");
    EXPECT_EQ(texto(a->lbQtNotas), "2 notas pendentes.");
    EXPECT_EQ(a->dbgGera->model()->rowCount(), 2);
    // Both windows list the same shared dataset, yet only a, the loading window, shows the
    // progress.
    EXPECT_EQ(b->dbgGera->model()->rowCount(), 2); // the same list in every window
    EXPECT_EQ(texto(a->lbProgresso), "Fim de Processamento");
    EXPECT_EQ(texto(c->lbProgresso), "Processamento");
    EXPECT_EQ(c->pbProgresso->value(), 0);
    // No invoice carries a write-off stamp in the database, which shows b's Gravar did not run
    // during the load.
    EXPECT_EQ(db.scalar("select count(*) from NOTASAI where DTGERACONT_NS is not null"), "0");
}

} // namespace
} // namespace fat::test
