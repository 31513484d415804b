#include "shell/Programa.h"

#include "billing/TfrmProcessaNF.h"
#include "directory/QDXConnection.h"
#include "directory/TfrmSelecionarBanco.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/MessageBoxes.h"
#include "shell/SinaisTermino.h"
#include "shell/Startup.h"
#include "shell/TForm1.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace fat {
namespace {

// How often a stop waits for a running load to reach its next invoice.
constexpr int EsperaCarga = 10; // milliseconds

void FecharQuandoLivre(QPointer<TForm1> janela) {
    if (TfrmProcessaNF::CargaEmCurso()) {
        QTimer::singleShot(EsperaCarga, [janela] { FecharQuandoLivre(janela); });
        return;
    }
    if (janela) janela->close();
    // Leaves every loop of the main thread, a modal dialog's as well as the main one.
    QCoreApplication::exit(0);
}

} // namespace

void Encerrar(TAplicacao& aplicacao) {
    ui::PedirEncerramento();
    FecharQuandoLivre(aplicacao.Form1.get());
}

int ExecutarPrograma(const std::function<void(TAplicacao&)>& aoMostrar) {
    directory::TQDXConnection& diretorio = directory::QDXConnection();
    ui::InstallQtMessageBoxes();
    directory::SelecionarBancoChooser chooser;
    diretorio.SetDatabaseChooser(&chooser);

    auto aplicacao = CriarAplicacao();
    // The database client library has installed its handlers by now; these replace them.
    TSinaisTermino sinais;
    QObject::connect(&sinais, &TSinaisTermino::pedido, [&aplicacao](int) { Encerrar(*aplicacao); });
    aplicacao->Form1->showMaximized();
    if (aoMostrar) QTimer::singleShot(0, [&aplicacao, &aoMostrar] { aoMostrar(*aplicacao); });
    const int codigo = QApplication::exec();
    aplicacao.reset(); // the data module first, then the windows
    diretorio.SetDatabaseChooser(nullptr);
    return codigo;
}

} // namespace fat
