#include "directory/QDXConnection.h"
#include "shell/Aplicacao.h"
#include "shell/Programa.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before anything visible: the directory client, whose worker thread starts at once.
    fat::directory::QDXConnection();

    QApplication app(argc, argv);
    fat::ConfigurarAplicacao(app);
    return fat::ExecutarPrograma();
}
