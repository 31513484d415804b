/*
 * Sets up the application object. It loads the toolkit's Portuguese (Brazil) texts as the default
 * locale and translator, and gives every window the icon from the program's compiled-in resource,
 * which is registered on the first request for the icon.
 */
#include "shell/Aplicacao.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// The resource lives in a static library: it is registered by hand, outside any namespace.
static void RegistrarRecursos() { Q_INIT_RESOURCE(faturamento); }

namespace fat {

QIcon IconeAplicacao() {
    // The static's initialiser runs the resource registration once, on the first call, and is
    // thread-safe.
    static const bool registrados = (RegistrarRecursos(), true);
    (void)registrados;
    return QIcon(QStringLiteral(":/faturamento/faturamento.png"));
}

QTranslator* CarregarTraducoes(QApplication& app) {
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    auto* tradutor = new QTranslator(&app);
    if (!tradutor->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete tradutor;
        return nullptr;
    }
    QApplication::installTranslator(tradutor);
    return tradutor;
}

void ConfigurarAplicacao(QApplication& app) {
    CarregarTraducoes(app);
    QApplication::setWindowIcon(IconeAplicacao());
}

} // namespace fat
