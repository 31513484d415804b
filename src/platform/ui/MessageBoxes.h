#pragma once
#include "platform/core/UserMessages.h"

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace fat::ui {

// The caption of a box that names none.
inline const QString TituloAplicacao = QStringLiteral("Faturamento");

// The Qt message box of a request (icon, caption, text, OK button), not yet shown.
std::unique_ptr<QMessageBox> NovaCaixaMensagem(const MessageBoxRequest& request, QWidget* parent = nullptr);

// Shows the program's message boxes as Qt message boxes, modal, until OK. Once the program was
// asked to end they go to standard error instead, so that nothing waits for the user.
// Installed once at start-up; tests keep their recorder instead.
void InstallQtMessageBoxes();

} // namespace fat::ui
