/*
 * Builds Qt message boxes from message requests and installs a presenter that shows each one
 * modally on the active window. Once the program was asked to end, the presenter prints the text
 * to standard error instead.
 */
#include "platform/ui/MessageBoxes.h"

#include "platform/ui/Encerramento.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace fat::ui {

std::unique_ptr<QMessageBox> NovaCaixaMensagem(const MessageBoxRequest& request, QWidget* parent) {
    // Error maps to Critical and any other icon to Information; an empty caption becomes
    // TituloAplicacao.
    return std::make_unique<QMessageBox>(
        request.icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
        request.caption.empty() ? TituloAplicacao : ToQString(request.caption), ToQString(request.text),
        QMessageBox::Ok, parent);
}

void InstallQtMessageBoxes() {
    SetMessagePresenter([](const MessageBoxRequest& request) {
        if (EncerramentoPedido()) {
            std::fprintf(stderr, "[%s] %s\n", request.icon == MessageIcon::Error ? "error" : "information",
                         request.text.c_str());
            return;
        }
        // The temporary unique_ptr deletes the box as soon as exec() returns.
        NovaCaixaMensagem(request, QApplication::activeWindow())->exec();
    });
}

} // namespace fat::ui
