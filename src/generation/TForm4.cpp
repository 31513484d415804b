/*
 * A confirmation dialog for a manual invoice write-off. The caller sets the expected number with
 * DefinirNota, opens the dialog with ShowModal, then reads Confirmado. Confirmado turns true only
 * when the typed text equals that number exactly. Both buttons close the dialog, and Baixar shows
 * an error box first when the number differs. The window has a fixed size and is centred on the
 * primary screen.
 */
#include "generation/TForm4.h"

#include "platform/core/UserMessages.h"
#include "platform/core/Win1252.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/QtText.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace fat {
namespace {

// The control's own font is kept, with only its size and weight changed.
void LargeType(QWidget& control) {
    QFont f = control.font();
    f.setPointSize(14);
    f.setBold(true);
    control.setFont(f);
}

// The question was laid out for a narrower face than the one standing in for it here: where a
// line is wider than the label, its letters move a little closer together, so that none is lost.
void CaberNaLargura(QLabel& label) {
    QFont f = label.font();
    const QFontMetricsF medida(f);
    qreal maior = 0;
    // Starting at 1 and never dropping below it keeps the division below away from zero, even when
    // the widest line is empty.
    qsizetype letras = 1;
    for (const QString& linha : label.text().split(QLatin1Char('\n')))
        if (const qreal largura = medida.horizontalAdvance(linha); largura > maior) {
            maior = largura;
            letras = std::max<qsizetype>(linha.size(), 1);
        }
    // The room is the label's contents width less two pixels.
    const qreal espaco = label.contentsRect().width() - 2;
    if (maior <= espaco) return;
    // For example, a widest line of 350 px with 35 characters in a 335 px room gives -(15)/35,
    // about -0.43 px per letter, which takes roughly 15 px off the line.
    f.setLetterSpacing(QFont::AbsoluteSpacing, -(maior - espaco) / static_cast<qreal>(letras));
    label.setFont(f);
}

} // namespace

TForm4::TForm4(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("Form4");
    setWindowTitle(QString::fromUtf8("Baixa Manual de Nota Fiscal"));
    setFixedSize(489, 260);
    setFont(ui::WindowFont());
    setModal(true);
    ui::StandardColours(*this);

    Bevel1 = new QFrame(this);
    ui::Name(*Bevel1, "Bevel1");
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(32, 16, 409, 129);

    Label1 = new QLabel(QString::fromUtf8("Voce tem certeza que deseja baixar\nmanualmente esta nota fiscal ?"), this);
    ui::Name(*Label1, "Label1");
    LargeType(*Label1);
    ui::SetTextColour(*Label1, ui::Red);
    Label1->setGeometry(64, 72, 337, 48);
    // This must follow LargeType and setGeometry, because the measurement uses the enlarged font
    // and the label's final width.
    CaberNaLargura(*Label1);

    Label2 = ui::NewLabel(this, "Label2", QString::fromUtf8("Nota Fiscal "), QPoint(64, 32));
    LargeType(*Label2);
    ui::SetTextColour(*Label2, ui::Blue);
    Label2->adjustSize();

    Label3 = ui::NewLabel(this, "Label3", QString::fromUtf8("Digite o número da Nota e clique em baixar"),
                          QPoint(58, 171), {}, true);

    BitBtn1 = ui::NewButton(this, "BitBtn1", QString::fromUtf8("&Baixar"), QRect(120, 216, 100, 25), {}, true);
    BitBtn2 = ui::NewButton(this, "BitBtn2", QString::fromUtf8("Desistir"), QRect(232, 216, 100, 25), {}, true);

    edNum = new QLineEdit(this);
    ui::Name(*edNum, "edNum", true);
    // At most six characters can be typed, while BitBtn1Click compares against the whole stored
    // number.
    edNum->setMaxLength(6);
    ui::SetBold(*edNum);
    edNum->setGeometry(313, 168, 102, 21);

    setTabOrder(edNum, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    edNum->setFocus();

    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::Guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::Guarded([this] { BitBtn2Click(); }); });
    // With no primary screen the dialog keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Confirmado starts false on every new dialog.
    FormCreate();
}

void TForm4::FormCreate() { Confirmado = false; }

void TForm4::DefinirNota(const std::string& numero) {
    NumeroNota = numero;
    ui::SetLabelText(*Label2, ui::ToQString("Nota Fiscal " + numero));
}

void TForm4::BitBtn1Click() {
    // Character for character: no blanks trimmed, leading zeros must be typed.
    if (ui::FromQString(edNum->text()) == NumeroNota) Confirmado = true;
    else ShowMessageBox(MessageIcon::Error, Win1252("Número da nota não confere."));
    // The dialog closes in both cases, so a mismatch ends it unconfirmed instead of allowing
    // another try.
    close();
}

void TForm4::BitBtn2Click() { close(); }

void TForm4::ShowModal(const std::function<void(TForm4&)>& onShown) {
    // The zero timer runs the callback once exec() has started its event loop and the dialog is
    // up; a direct call would run before it shows.
    if (onShown) QTimer::singleShot(0, this, [this, onShown] { onShown(*this); });
    exec();
}

void TForm4::keyPressEvent(QKeyEvent* event) {
    // Neither button is the default one: Enter presses only a button that has the focus. Esc
    // is "Desistir".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With the focus in the number field, Enter does nothing. The event is accepted so
        // QDialog's own Enter handling does not run.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Esc goes through the Desistir button, which closes the dialog the same way as a click.
        BitBtn2->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace fat
