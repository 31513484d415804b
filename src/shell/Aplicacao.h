#pragma once
#include <QIcon>

class QApplication;
class QTranslator;

namespace fat {

// The program's own icon, on every window and in the desktop's menu.
QIcon IconeAplicacao();

// Loads the toolkit's own texts in Portuguese (Brazil) (calendar, context menus, standard
// buttons) from the toolkit's translations folder and makes pt_BR the default locale. Returns
// the translator installed, nullptr when the translation is not installed.
QTranslator* CarregarTraducoes(QApplication& app);

// What every window of the program relies on from the application object: the Portuguese
// texts, the icon, and no display name (window titles are exactly the windows' captions).
void ConfigurarAplicacao(QApplication& app);

} // namespace fat
