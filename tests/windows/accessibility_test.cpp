// Every window as assistive technology (a screen reader, a voice-control tool, a UI robot) sees
// it: each control on the accessibility tree under its window, with its role and a name, and
// pressed or edited through that tree.
#include "BillingWindowFixture.h"
#include "ReprocessWindowFixture.h"

#include "directory/TfrmSelecionarBanco.h"
#include "generation/TForm4.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/MessageBoxes.h"
#include "support_ui/AccessibilityAudit.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

namespace fat::test {
namespace {

std::string Faults(QWidget& window) {
    std::string all;
    for (const std::string& fault : AccessibilityFaults(window)) all += fault + "\n";
    return all;
}

QAccessibleInterface* Interface(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// Presses a control as assistive technology does: through the press action of its interface.
void Press(QObject* control) {
    QAccessibleInterface* iface = Interface(control);
    ASSERT_NE(iface, nullptr);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
}

// The audit itself finds the faults it is there for: a button that the walk cannot reach (on a
// scroll area's frame, outside its viewport), a glyph button with no name, a date box without one.
TEST(AccessibilityAudit, FindsUnreachableAndUnnamedControls) {
    QWidget window;
    auto* area = new QScrollArea(&window);
    area->setGeometry(0, 0, 300, 200);
    auto* hidden = new QPushButton(QStringLiteral("Escondido"), area);
    hidden->setObjectName("btEscondido");
    hidden->setGeometry(10, 10, 80, 25);
    auto* glyph = new QToolButton(&window);
    glyph->setObjectName("btGlifo");
    glyph->setGeometry(10, 210, 25, 25);
    auto* date = new ui::DateBox(&window);
    date->setObjectName("deData");
    date->setGeometry(40, 210, 100, 21);
    window.show();
    const std::vector<std::string> faults = AccessibilityFaults(window);
    const std::string all = Faults(window);
    for (const char* expected : {"btEscondido: not reachable", "btGlifo: no name", "deData: no name"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " in\n" << all;

    date->setAccessibleName("deData");
    date->edit()->setAccessibleName("deData");
    glyph->setAccessibleName(QStringLiteral("Glifo"));
    hidden->setParent(area->viewport());
    hidden->show();
    EXPECT_EQ(Faults(window), "");
}

struct MainWindowTree : BillingWindowFixture {
    std::vector<std::string> opened;
    MainWindowTree() {
        main.AbrirFaturamento = [this] { opened.push_back("faturamento"); };
        main.AbrirReprocessamento = [this] { opened.push_back("reprocessamento"); };
    }
};

TEST_F(MainWindowTree, TheMainButtonIsOnTheTreeAndPressedThroughIt) {
    EXPECT_EQ(Faults(main), "");
    QAccessibleInterface* janela = Interface(&main);
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->text(QAccessible::Name), QString::fromUtf8("Faturamento no Período"));
    QAccessibleInterface* botao = Interface(main.btNota);
    EXPECT_EQ(botao->role(), QAccessible::Button);
    EXPECT_EQ(botao->text(QAccessible::Name), QString::fromUtf8("Consulta Faturamento"));
    EXPECT_GE(janela->indexOfChild(botao), 0) << "btNota is not a child of the main window on the tree";

    // Its place, size and glyph stay; so does its rule: no mouse press yet opens the reprocessing.
    EXPECT_EQ(main.btNota->geometry(), QRect(80, 8, 177, 25));
    EXPECT_FALSE(main.btNota->icon().isNull());
    EXPECT_TRUE(main.btNota->isVisible());
    Press(main.btNota);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == std::vector<std::string>{"reprocessamento"}; }, 2000)) << opened.size();
    // After a plain mouse press it repeats that press's choice, with Ctrl the other one.
    QTest::mouseClick(main.btNota, Qt::LeftButton);
    opened.clear();
    Press(main.btNota);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == std::vector<std::string>{"faturamento"}; }, 2000)) << opened.size();
    QTest::mouseClick(main.btNota, Qt::LeftButton, Qt::ControlModifier);
    opened.clear();
    Press(main.btNota);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == std::vector<std::string>{"reprocessamento"}; }, 2000)) << opened.size();
}

TEST_F(BillingWindowFixture, TheBillingWindowsControlsAreOnTheTreeUnderTheMainWindow) {
    notas(3);
    TfrmProcessaNF* w = abrir();
    EXPECT_EQ(Faults(*w), "");
    EXPECT_EQ(Faults(main), ""); // the child window's controls are reached from the frame too
    const std::vector<QString> names = AccessibleNames(main);
    for (const char* name : {"Consulta Faturamento", "Abrir Notas Pendentes", "Gravar", "Desistir", "Fechar",
                             "deEmisIni", "deEmisFim", "edDocto", "dbgGera", "DBGrid1", "Abrir calendário"})
        EXPECT_NE(std::find(names.begin(), names.end(), QString::fromUtf8(name)), names.end()) << name;

    // Edited and pressed through the tree: a document number typed in, the load pressed.
    QAccessibleInterface* docto = Interface(w->edDocto);
    ASSERT_EQ(docto->role(), QAccessible::EditableText);
    ASSERT_NE(docto->editableTextInterface(), nullptr);
    docto->editableTextInterface()->insertText(0, QStringLiteral("000002"));
    EXPECT_EQ(w->edDocto->text(), "000002");
    Press(w->btProc);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->dbgGera->model()->rowCount() == 1; }, 5000));
    EXPECT_TRUE(w->btGravar->isEnabled());

    // The calendar button of a date box opens its calendar when pressed through the tree.
    QAccessibleInterface* calendario = Interface(w->deEmisFim->button());
    EXPECT_EQ(calendario->text(QAccessible::Name), QString::fromUtf8("Abrir calendário"));
    Press(w->deEmisFim->button());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->deEmisFim->calendar() && w->deEmisFim->calendar()->isVisible(); }, 2000));
    if (!w->deEmisFim->calendar()) return;
    w->deEmisFim->calendar()->hide();
}

TEST_F(ReprocessWindowFixture, TheReprocessingWindowsControlsAreOnTheTree) {
    TfrmReprocessaItens* w = abrir();
    EXPECT_EQ(Faults(*w), "");
    EXPECT_EQ(Faults(main), "");
    QAccessibleInterface* todos = Interface(w->cbMarcarTodos);
    EXPECT_EQ(todos->role(), QAccessible::CheckBox);
    EXPECT_EQ(todos->text(QAccessible::Name), "cbMarcarTodos");
}

TEST(WriteOffDialogTree, EveryControlIsOnTheTree) {
    MessageRecorder messages;
    TForm4 d;
    d.DefinirNota("000123");
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(Faults(d), "");
    QAccessibleInterface* numero = Interface(d.edNum);
    numero->editableTextInterface()->insertText(0, QStringLiteral("000123"));
    Press(d.BitBtn1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.Confirmado; }, 2000));
}

TEST(SelectionDialogTree, EveryControlIsOnTheTree) {
    directory::TfrmSelecionarBanco d;
    d.cbSelecionarEmpresa->addItems({QStringLiteral("Alfa"), QStringLiteral("Beta")});
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(Faults(d), "");
    EXPECT_EQ(Interface(d.cbSelecionarEmpresa)->role(), QAccessible::ComboBox);
    Press(d.BitBtn2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.isHidden(); }, 2000));
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
}

TEST(MessageBoxTree, TheTextAndTheOkButtonAreOnTheTree) {
    auto box = ui::NovaCaixaMensagem({MessageIcon::Error, "Falha ao conectar.", "Texto da falha."});
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_EQ(Faults(*box), "");
    const std::vector<QString> names = AccessibleNames(*box);
    EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("OK")), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("Texto da falha.")), names.end());
}

} // namespace
} // namespace fat::test
