// What the desktop shows of the program beyond its own rules: disabled buttons greyed, titles
// exactly the captions, the toolkit's texts in Portuguese, the whole write-off question, readable
// codes, the program's icon, and a load that stops when the program is asked to end.
#include "BillingWindowFixture.h"
#include "ReprocessWindowFixture.h"

#include "directory/TfrmSelecionarBanco.h"
#include "generation/TForm4.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Encerramento.h"
#include "shell/Aplicacao.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace fat::test {
namespace {

// Pixels of a caption's colour in a picture of the button (its glyph is greyed anyway).
int PixelsNear(const QImage& image, const QColor& colour) {
    // Counts pixels whose red, green and blue each lie less than 24 away from the given colour.
    // Against the caption (128,0,0), a pixel (140,10,5) counts, but a grey (128,128,128) does not,
    // because its green is 128 away. ExpectDisabledLook needs this count to be above zero with the
    // button enabled and zero with it disabled.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24 &&
                std::abs(c.blue() - colour.blue()) < 24)
                ++n;
        }
    return n;
}

// Checks the palette first: the active ButtonText must be the caption colour, and the disabled one
// must differ from it. It then renders the button both ways and counts caption-coloured pixels, so
// a style that ignores the disabled palette is caught too.
void ExpectDisabledLook(QPushButton& button, const QColor& caption) {
    SCOPED_TRACE(button.objectName().toStdString());
    const QPalette& p = button.palette();
    EXPECT_EQ(p.color(QPalette::Active, QPalette::ButtonText), caption);
    EXPECT_NE(p.color(QPalette::Disabled, QPalette::ButtonText), p.color(QPalette::Active, QPalette::ButtonText));
    const bool was = button.isEnabled();
    button.setEnabled(true);
    EXPECT_GT(PixelsNear(button.grab().toImage(), caption), 0) << "the enabled caption shows its colour";
    button.setEnabled(false);
    EXPECT_EQ(PixelsNear(button.grab().toImage(), caption), 0) << "the disabled caption is grey";
    // Puts back the enabled state it found, so the window's button states that the tests check
    // stay as they were.
    button.setEnabled(was);
}

TEST_F(BillingWindowFixture, DisabledButtonsLookDisabled) {
    TfrmProcessaNF* w = abrir();
    EXPECT_EQ(estados(*w), "P--F"); // Gravar and Desistir before a load
    // Gravar, Desistir and Fechar share the dark red caption; Proc has dark blue. Fechar is
    // enabled before a load, but it is still toggled and checked both ways.
    for (QPushButton* b : {w->btGravar, w->btDesistir, w->btFechar}) ExpectDisabledLook(*b, QColor(128, 0, 0));
    ExpectDisabledLook(*w->btProc, QColor(0, 0, 128));
}

TEST_F(ReprocessWindowFixture, DisabledButtonsLookDisabled) {
    TfrmReprocessaItens* w = abrir();
    for (QPushButton* b : {w->btGravar, w->btDesistir, w->btFechar}) ExpectDisabledLook(*b, QColor(128, 0, 0));
    ExpectDisabledLook(*w->btProc, QColor(0, 0, 128));
}

// The window manager shows a window's title with the application's display name appended when
// one is set; the program sets none, so the titles are exactly the captions.
TEST_F(BillingWindowFixture, TitlesAreExactlyTheCaptions) {
    // Qt returns the application name as the display name when none is set, so equality here means
    // no separate display name is appended to titles.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    EXPECT_EQ(main.windowTitle(), QString::fromUtf8("Faturamento no Período"));
    TfrmProcessaNF* w = abrir();
    // The caption is followed by two spaces, a dash and three spaces, and then the location of the
    // fixture's database.
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Consulta Faturamento  -   ") + QString::fromStdString(db.location()));
    TForm4 baixa;
    EXPECT_EQ(baixa.windowTitle(), QString::fromUtf8("Baixa Manual de Nota Fiscal"));
    directory::TfrmSelecionarBanco selecao;
    EXPECT_EQ(selecao.windowTitle(), QString::fromUtf8("Selecionar empresa"));
    // The em dash is the separator an appended display name would bring, so no title may contain
    // it.
    for (QWidget* janela : std::initializer_list<QWidget*>{&main, w, &baixa, &selecao})
        EXPECT_FALSE(janela->windowTitle().contains(QString::fromUtf8("—")));
}

TEST_F(BillingWindowFixture, EveryWindowShowsTheProgramsIcon) {
    // The reference is rendered at 32×32, and each window's icon is compared at the same size
    // image by image, since icons themselves have no equality.
    const QImage icone = IconeAplicacao().pixmap(32, 32).toImage();
    ASSERT_FALSE(icone.isNull());
    TfrmProcessaNF* w = abrir();
    TForm4 baixa;
    directory::TfrmSelecionarBanco selecao;
    // w->parentWidget() is the MDI sub-window frame around the billing window, so the frame must
    // carry the icon as well as its content.
    for (QWidget* janela : std::initializer_list<QWidget*>{&main, w, w->parentWidget(), &baixa, &selecao}) {
        SCOPED_TRACE(janela->metaObject()->className());
        EXPECT_EQ(janela->windowIcon().pixmap(32, 32).toImage(), icone);
    }
}

TEST(Portuguese, TheToolkitsOwnTextsAreInPortugueseOfBrazil) {
    EXPECT_EQ(QLocale().name(), "pt_BR");
    // The edit boxes' context menu.
    QLineEdit edit(QStringLiteral("texto"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList textos;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) textos << a->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    EXPECT_TRUE(textos.contains(QStringLiteral("&Copiar"))) << textos.join(", ").toStdString();
    EXPECT_FALSE(textos.contains(QStringLiteral("&Copy"))) << textos.join(", ").toStdString();
    // The date boxes' calendar.
    ui::DateBox box;
    box.setDate(EncodeDate(2026, 12, 5));
    box.showCalendar();
    ASSERT_NE(box.calendar(), nullptr);
    EXPECT_EQ(box.calendar()->locale().name(), "pt_BR");
    // QLocale numbers months 1 to 12 and days from Monday as 1, so December must read "dezembro"
    // and Monday's short name must start with "seg".
    EXPECT_EQ(box.calendar()->locale().standaloneMonthName(12).toLower(), "dezembro");
    EXPECT_EQ(box.calendar()->locale().dayName(1, QLocale::ShortFormat).toLower().left(3), "seg");
    // Closes the popup so it does not outlive the test.
    box.calendar()->hide();
}

TEST(Portuguese, TheTranslationIsLoadedFromTheToolkitsFolder) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // The test owns the returned translator. It is removed from the application and deleted at the
    // end, so later tests run without it; null means the catalogue was not found.
    QTranslator* tradutor = CarregarTraducoes(*app);
    ASSERT_NE(tradutor, nullptr) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(tradutor->language(), "pt_BR");
    // "Cancel" in the QPlatformTheme context belongs to the toolkit's own catalogue, so a
    // Portuguese answer proves that catalogue was loaded.
    EXPECT_EQ(tradutor->translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    QCoreApplication::removeTranslator(tradutor);
    delete tradutor;
}

TEST(WriteOffQuestion, ShowsWholeAtTheDialogsSize) {
    TForm4 d;
    // Label1 only has its final laid-out width once the dialog is shown and exposed.
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QFontMetricsF medida(d.Label1->font());
    // Each line of the question is measured with the label's own font and must fit the contents
    // width, so no line is cut off or wrapped.
    for (const QString& linha : d.Label1->text().split('\n'))
        EXPECT_LE(medida.horizontalAdvance(linha), d.Label1->contentsRect().width()) << linha.toStdString();
    EXPECT_LE(d.Label1->sizeHint().width(), d.Label1->width());
    EXPECT_LE(d.Label1->sizeHint().height(), d.Label1->height());
    EXPECT_TRUE(d.rect().contains(d.Label1->geometry()));
}

TEST_F(BillingWindowFixture, TheCodeColumnShowsItsValuesWhole) {
    notas(3);
    // A six-digit code on every invoice, wide enough to show a column that is too narrow.
    exec("update NOTASAI set CODIGO_NS = 987654");
    TfrmProcessaNF* w = abrir();
    carregar(*w);
    ui::DataGrid& grid = *w->dbgGera;
    ASSERT_EQ(grid.model()->rowCount(), 3);
    int coluna = -1;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (grid.model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8("Cód.")) coluna = c;
    ASSERT_GE(coluna, 0);
    for (int row = 0; row < 3; ++row) {
        const QString texto = grid.model()->index(row, coluna).data().toString();
        EXPECT_EQ(texto, "987654");
        // The text's width plus the grid's cell margins must fit in the section, so the code is
        // shown without elision.
        EXPECT_LE(grid.fontMetrics().horizontalAdvance(texto) + ui::CellMargins(grid),
                  grid.horizontalHeader()->sectionSize(coluna));
    }
}

TEST_F(BillingWindowFixture, AnEndRequestedDuringALoadStopsIt) {
    notas(40);
    TfrmProcessaNF* w = abrir();
    // Stays -1 unless the callback runs during carregar; 0 proves that the end was requested
    // mid-load.
    int depois = -1;
    duranteCarga([&] {
        ui::PedirEncerramento();
        depois = 0;
    });
    carregar(*w);
    // Withdraws the end request so it cannot reach the fixture's teardown or later tests.
    ui::RetirarPedidoEncerramento();
    EXPECT_EQ(depois, 0);
    EXPECT_FALSE(w->Carregando());
    EXPECT_EQ(TfrmProcessaNF::CargaEmCurso(), nullptr);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(messages.boxes[0].text.find("interrompida"), std::string::npos) << messages.boxes[0].text;
    EXPECT_FALSE(w->btGravar->isEnabled()); // nothing of the stopped load can be saved
    EXPECT_TRUE(w->btFechar->isEnabled());
}

} // namespace
} // namespace fat::test
