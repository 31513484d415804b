// "Prévia" on a loaded billing window opens the preview window with what the data module's
// preview computes (TDM::PreverGravacao, the save run and rolled back): the one test of the
// button that depends on that computation.
#include "BillingWindowFixture.h"

#include "generation/PreviaCsv.h"
#include "generation/TfrmPreviaGravacao.h"
#include "platform/core/Format.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/QtText.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace fat::test {
namespace {

using PreviewButton = BillingWindowFixture;

TEST_F(PreviewButton, OpensThePreviewWindowWithWhatThePreviewComputed) {
    notas(3);
    TfrmProcessaNF* w = abrir();
    w->deEmisIni->setDate(EncodeDate(2026, 3, 1));
    carregar(*w);
    ASSERT_TRUE(w->btPrevia->isEnabled());
    clicar(w->btPrevia);
    for (const auto& box : messages.boxes) ADD_FAILURE() << "box: " << box.text;

    auto* previa = main.findChild<TfrmPreviaGravacao*>();
    ASSERT_NE(previa, nullptr) << "no preview window";
    EXPECT_TRUE(QTest::qWaitForWindowExposed(previa));
    auto* sub = qobject_cast<QMdiSubWindow*>(previa->parentWidget());
    ASSERT_NE(sub, nullptr) << "not an MDI child";
    EXPECT_EQ(sub->mdiArea(), main.mdiArea());

    // What the window shows is what the data module computes (the preview changes nothing, so a
    // second one gives the same).
    const generation::PreviaGravacao esperada = dm.PreverGravacao();
    EXPECT_EQ(generation::PreviaCsv(previa->Previa()), generation::PreviaCsv(esperada));
    EXPECT_EQ(previa->tvNotas->topLevelItemCount(), static_cast<int>(esperada.Notas.size()));
    EXPECT_EQ(previa->lbEmpresa->text(), ui::ToQString(TrimTrailingBlanks(dm.Empresa.Nome)));
    EXPECT_EQ(previa->lbPeriodo->text(), QString::fromUtf8("Período: de 01/03/2026 a 20/03/2026"));
    EXPECT_EQ(previa->lbBd->text(), QString::fromStdString(db.location()));
    // The billing window stays loaded.
    EXPECT_EQ(estados(*w), "-GDF");
    EXPECT_EQ(w->dbgGera->model()->rowCount(), 3);
}

} // namespace
} // namespace fat::test
