/*
 * Routes requests for a file name to write through a replaceable chooser held in a function-local
 * static. Qt's save dialog is used when no chooser is set. The answer is an empty path once the
 * program was asked to end.
 */
#include "platform/ui/EscolhaArquivo.h"

#include "platform/ui/Encerramento.h"

#include <QFileDialog>

#include <utility>

namespace fat::ui {
namespace {

EscolhaArquivo& Atual() {
    static EscolhaArquivo escolha;
    return escolha;
}

QString DialogoQt(QWidget* parent, const PedidoArquivo& pedido) {
    return QFileDialog::getSaveFileName(parent, pedido.titulo, pedido.sugerido, pedido.filtro);
}

} // namespace

// std::exchange hands back the previous chooser, so a test can restore it.
EscolhaArquivo SetSaveFileChooser(EscolhaArquivo escolha) { return std::exchange(Atual(), std::move(escolha)); }

QString EscolherArquivoGravacao(QWidget* parent, const PedidoArquivo& pedido) {
    if (EncerramentoPedido()) return {};
    return Atual() ? Atual()(parent, pedido) : DialogoQt(parent, pedido);
}

} // namespace fat::ui
