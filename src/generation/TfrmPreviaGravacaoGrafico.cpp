/*
 * Builds the bar chart of receivable values by due month: one bar per entry in the order given,
 * each labelled by TextoMes, with a value axis scaled to the bars. The caller receives the chart
 * and owns it.
 */
#include "generation/TfrmPreviaGravacaoGrafico.h"

#include "generation/TextosPrevia.h"
#include "platform/ui/QtText.h"

#include <QLocale>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QValueAxis>

#include <algorithm>

namespace fat {

std::unique_ptr<QChart> NovoGraficoVencimentos(const std::vector<generation::ValorMes>& meses) {
    auto grafico = std::make_unique<QChart>();
    grafico->setTitle(QString::fromUtf8("Valor das duplicatas por mês de vencimento"));
    grafico->setAnimationOptions(QChart::NoAnimation);
    grafico->legend()->hide();
    // The Brazilian locale with localized numbers makes the axis labels use Brazilian number
    // formatting.
    grafico->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    grafico->setLocalizeNumbers(true);
    grafico->setMargins(QMargins(2, 2, 2, 2));

    auto* barras = new QBarSet(QStringLiteral("Valor"));
    QStringList categorias;
    // Both extremes start at zero, so the axis range always includes zero.
    double maior = 0, menor = 0;
    for (const generation::ValorMes& mes : meses) {
        const double valor = mes.Valor.toDouble();
        barras->append(valor);
        categorias << ui::ToQString(generation::TextoMes(mes));
        maior = std::max(maior, valor);
        menor = std::min(menor, valor);
    }
    barras->setColor(QColor(0, 0, 128));
    auto* serie = new QBarSeries;
    serie->append(barras);
    grafico->addSeries(serie);

    auto* eixoMeses = new QBarCategoryAxis;
    eixoMeses->append(categorias);
    grafico->addAxis(eixoMeses, Qt::AlignBottom);
    serie->attachAxis(eixoMeses);
    auto* eixoValores = new QValueAxis;
    eixoValores->setLabelFormat(QStringLiteral("%.2f"));
    // From zero (or the lowest value, a negative one) to a little above the highest bar.
    eixoValores->setRange(menor * 1.05, maior > 0 ? maior * 1.05 : 1);
    grafico->addAxis(eixoValores, Qt::AlignLeft);
    serie->attachAxis(eixoValores);
    return grafico;
}

} // namespace fat
