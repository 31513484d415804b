#pragma once
#include <QString>

#include <functional>

class QWidget;

namespace fat::ui {

// Asking the user for the name of a file to write (a save dialog). The program shows Qt's file
// dialog; tests install a chooser that answers at once, so that nothing waits in a modal dialog.
struct PedidoArquivo {
    QString titulo;
    QString sugerido; // the name offered, with or without a folder
    QString filtro;   // "Arquivos CSV (*.csv)"
};

// Answers with the chosen file's path; an empty path when the user gave up.
using EscolhaArquivo = std::function<QString(QWidget* parent, const PedidoArquivo& pedido)>;

// Installs the chooser and returns the one it replaces (empty restores Qt's file dialog).
EscolhaArquivo SetSaveFileChooser(EscolhaArquivo escolha);

// The name of the file to write; empty when the user gave up (and always once the program was
// asked to end, so that nothing waits for the user then).
QString EscolherArquivoGravacao(QWidget* parent, const PedidoArquivo& pedido);

} // namespace fat::ui
