// "Prévia" in the billing window, as far as it does not depend on what the preview computes: its
// place beside "Gravar", its state following "Gravar"'s through every state of the window, its
// place in the tab order, F5, and the accessibility tree.
#include "BillingWindowFixture.h"

#include "support_ui/AccessibilityAudit.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace fat::test {
namespace {

using BillingPreview = BillingWindowFixture;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// "G" when btGravar is enabled, "V" when btPrevia is, "-" otherwise.
std::string GravarPrevia(const TfrmProcessaNF& w) {
    return std::string(1, w.btGravar->isEnabled() ? 'G' : '-') + (w.btPrevia->isEnabled() ? 'V' : '-');
}

TEST_F(BillingPreview, SitsBesideGravarWithItsSizeAndStyle) {
    TfrmProcessaNF* w = abrir();
    ASSERT_NE(w->btPrevia, nullptr);
    EXPECT_EQ(w->btPrevia->objectName(), "btPrevia");
    EXPECT_EQ(w->btPrevia->text(), U("Prévia"));
    EXPECT_EQ(w->btPrevia->parentWidget(), w->btGravar->parentWidget());
    EXPECT_EQ(w->btPrevia->size(), w->btGravar->size());
    EXPECT_EQ(w->btPrevia->y(), w->btGravar->y());
    EXPECT_EQ(w->btPrevia->geometry().right() + 22, w->btGravar->x()) << "the gap between Gravar and Desistir";
    EXPECT_EQ(w->btPrevia->font(), w->btGravar->font());
    EXPECT_EQ(w->btPrevia->palette().color(QPalette::Active, QPalette::ButtonText),
              w->btGravar->palette().color(QPalette::Active, QPalette::ButtonText));
    EXPECT_FALSE(w->btPrevia->icon().isNull());
    EXPECT_TRUE(w->btPrevia->isVisible());
}

TEST_F(BillingPreview, IsEnabledExactlyWhenGravarIs) {
    notas(1);
    TfrmProcessaNF* w = abrir();
    EXPECT_EQ(GravarPrevia(*w), "--");
    std::string carregando;
    duranteCarga([&] { carregando = GravarPrevia(*w); });
    carregar(*w);
    EXPECT_EQ(carregando, "--");
    EXPECT_EQ(GravarPrevia(*w), "GV");
    clicar(w->btDesistir);
    EXPECT_EQ(GravarPrevia(*w), "--");
    carregar(*w);
    ASSERT_EQ(GravarPrevia(*w), "GV");
    clicar(w->btGravar);
    EXPECT_EQ(GravarPrevia(*w), "--");
    // A failing load leaves both off.
    dm.sqlCon.close();
    carregar(*w);
    ASSERT_FALSE(messages.boxes.empty());
    EXPECT_EQ(messages.boxes.back().icon, MessageIcon::Error);
    EXPECT_EQ(GravarPrevia(*w), "--");
}

TEST_F(BillingPreview, ComesBeforeGravarInTheTabOrderAndF5PressesIt) {
    notas(1);
    TfrmProcessaNF* w = abrir();
    carregar(*w);
    ASSERT_EQ(GravarPrevia(*w), "GV");
    // After the list comes "Prévia", then "Gravar" (the grid keeps Tab for its cells; Ctrl+Tab
    // leaves it along this chain).
    std::vector<QString> ordem;
    QWidget* em = w->btProc;
    do {
        if ((em->focusPolicy() & Qt::TabFocus) && w->isAncestorOf(em)) ordem.push_back(em->objectName());
        em = em->nextInFocusChain();
    } while (em != w->btProc);
    const auto lista = std::find(ordem.begin(), ordem.end(), QStringLiteral("dbgGera"));
    ASSERT_LT(lista + 2, ordem.end());
    EXPECT_EQ(lista[1], "btPrevia");
    EXPECT_EQ(lista[2], "btGravar");
    w->btPrevia->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->btPrevia->hasFocus(); }, 2000));
    QTest::keyClick(w->btPrevia, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->btGravar->hasFocus(); }, 2000));
    QTest::keyClick(w->btGravar, Qt::Key_Backtab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->btPrevia->hasFocus(); }, 2000));

    // F5 from anywhere in the window; whatever the preview then shows, the click happened once.
    QSignalSpy cliques(w->btPrevia, &QPushButton::clicked);
    w->dbgGera->setFocus();
    QTest::keyClick(w->dbgGera, Qt::Key_F5);
    EXPECT_EQ(cliques.count(), 1);
    // Not while the button is off.
    clicar(w->btDesistir);
    w->dbgGera->setFocus();
    QTest::keyClick(w->dbgGera, Qt::Key_F5);
    EXPECT_EQ(cliques.count(), 1);
}

TEST_F(BillingPreview, F5GoesToTheBillingWindowThatHasTheFocusOnly) {
    notas(1);
    TfrmProcessaNF* a = abrir();
    carregar(*a);
    TfrmProcessaNF* b = abrir();
    b->btGravar->setEnabled(true); // both could preview
    ASSERT_TRUE(b->btPrevia->isEnabled());
    QSignalSpy cliquesA(a->btPrevia, &QPushButton::clicked), cliquesB(b->btPrevia, &QPushButton::clicked);
    main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
    b->dbgGera->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->dbgGera->hasFocus(); }, 2000));
    QTest::keyClick(b->dbgGera, Qt::Key_F5);
    EXPECT_EQ(cliquesA.count(), 0);
    EXPECT_EQ(cliquesB.count(), 1);
}

TEST_F(BillingPreview, IsOnTheAccessibilityTree) {
    TfrmProcessaNF* w = abrir();
    std::string faltas;
    for (const std::string& f : AccessibilityFaults(*w)) faltas += f + "\n";
    EXPECT_EQ(faltas, "");
    const std::vector<QString> nomes = AccessibleNames(*w);
    EXPECT_NE(std::find(nomes.begin(), nomes.end(), U("Prévia")), nomes.end());
}

} // namespace
} // namespace fat::test
