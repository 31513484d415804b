/*
 * Builds the preview window. The constructor takes over the preview and its header, creates
 * controls at fixed positions, and fills the tree and the totals grid once; nothing is refreshed
 * afterwards. Each invoice is a top-level row and its receivables are child rows in the same
 * column set, with the invoice columns at the left and the receivable columns after them. The
 * export buttons ask for a file name and write the same preview to CSV or PDF. Abrir places a new
 * window in an MDI area.
 */
#include "generation/TfrmPreviaGravacao.h"

#include "generation/PreviaCsv.h"
#include "generation/TextosPrevia.h"
#include "generation/TfrmPreviaGravacaoGrafico.h"
#include "generation/TotaisPrevia.h"
#include "generation/VencimentosPorMes.h"
#include "platform/core/UserMessages.h"
#include "platform/ui/ButtonGlyphs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EscolhaArquivo.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/QtText.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QtCharts/QChartView>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace fat {
namespace {

using generation::DecisaoNota;

// Shorthand for a literal written in UTF-8.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Several geometries below are worked out from this size: the bottom panels and the chart's width.
constexpr int Largura = 880;
constexpr int Altura = 580;

struct TituloColuna {
    const char* titulo;
    int largura;
    bool direita;
};
// There is one entry per Coluna, in enum order, and the array size is NColunas, so a count that
// does not match fails to compile. direita marks the right-aligned numeric columns.
constexpr std::array<TituloColuna, TfrmPreviaGravacao::NColunas> Colunas = {{
    {"Nota", 84, false},          {"Série", 34, false},     {"Filial", 36, true},     {"Emissão", 70, false},
    {"Decisão", 112, false},      {"Fil. cópia", 56, true}, {"Valor cópia", 76, true}, {"Parcela", 48, false},
    {"Vencimento", 70, false},    {"Valor", 76, true},      {"Base comissão", 80, true}, {"Comissão", 66, true},
    {"Situação", 52, false},      {"Motivo", 400, false},
}};

// The value labels of the totals, in the order of LinhasTotais.
constexpr const char* NomesTotais[] = {"lbQtGerada",      "lbQtSoCarimbo", "lbQtBaixada",   "lbQtJaGerada",
                                       "lbQtNaoElegivel", "lbQtRecusada",  "lbQtSemDuplicatas", "lbQtNotas",
                                       "lbQtDuplicatas",  "lbVrDuplicatas", "lbQtCopias",   "lbVrCopias"};

// The texts into the row's columns from the first one given on.
void PreencherCelulas(QTreeWidgetItem& item, int primeira, const std::vector<std::string>& celulas) {
    // The cells are placed from primeira on: an invoice's seven start at ColNota (0 to 6), and a
    // receivable's six start at ColParcela (7 to 12).
    for (std::size_t i = 0; i < celulas.size(); ++i)
        item.setText(primeira + static_cast<int>(i), ui::ToQString(celulas[i]));
}

// The name chosen, with the extension added when it has none.
QString ComExtensao(QString arquivo, const QString& extensao) {
    // Only a missing suffix counts: "previa.v2" has the suffix "v2" and gets no ".csv" added.
    if (QFileInfo(arquivo).suffix().isEmpty()) arquivo += "." + extensao;
    return arquivo;
}

} // namespace

TfrmPreviaGravacao::TfrmPreviaGravacao(generation::PreviaGravacao previa, CabecalhoPrevia cabecalho, QWidget* parent)
    : QWidget(parent), previa_(std::move(previa)), cabecalho_(std::move(cabecalho)) {
    setObjectName("frmPreviaGravacao");
    setWindowTitle(U("Prévia da Gravação"));
    setFont(ui::WindowFont());
    ui::StandardColours(*this);
    setFixedSize(Largura, Altura);
    // Order matters: the list needs tvNotas, and the totals need the grid layout that
    // criarControles installs in gbTotais.
    criarControles();
    preencherLista();
    preencherTotais();
}

TfrmPreviaGravacao* TfrmPreviaGravacao::Abrir(QMdiArea& area, generation::PreviaGravacao previa,
                                              CabecalhoPrevia cabecalho) {
    auto* janela = new TfrmPreviaGravacao(std::move(previa), std::move(cabecalho));
    ui::ShowMdiChild(area, janela);
    return janela;
}

void TfrmPreviaGravacao::criarControles() {
    using namespace ui;
    Panel1 = NewPanel(this, "Panel1", QRect(0, 0, Largura, 43), true);
    lbEmpresa = NewLabel(Panel1, "lbEmpresa", cabecalho_.Empresa, QPoint(9, 6), Navy, true);
    lbPeriodo = NewLabel(Panel1, "lbPeriodo", U("Período: ") + cabecalho_.Periodo, QPoint(9, 24), Navy);

    tvNotas = new QTreeWidget(this);
    Name(*tvNotas, "tvNotas", true);
    tvNotas->setGeometry(0, 43, Largura, 250);
    tvNotas->setColumnCount(NColunas);
    QStringList titulos;
    for (const auto& c : Colunas) titulos << U(c.titulo);
    tvNotas->setHeaderLabels(titulos);
    for (int i = 0; i < NColunas; ++i) tvNotas->setColumnWidth(i, Colunas[static_cast<std::size_t>(i)].largura);
    tvNotas->setUniformRowHeights(true);
    tvNotas->setAlternatingRowColors(true);
    tvNotas->setSelectionMode(QAbstractItemView::SingleSelection);
    tvNotas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The last column (Motivo, 400 px) keeps its set width instead of stretching over the rest of
    // the view.
    tvNotas->header()->setStretchLastSection(false);

    gbTotais = new QGroupBox(U("Totais"), this);
    gbTotais->setObjectName("gbTotais");
    gbTotais->setGeometry(4, 296, 420, 204);
    SetBold(*gbTotais);
    // The group box owns the grid; preencherTotais fetches it back through layout().
    auto* grade = new QGridLayout(gbTotais);
    grade->setContentsMargins(8, 4, 8, 4);
    grade->setVerticalSpacing(2);
    grade->setHorizontalSpacing(12);

    chvMeses = new QChartView(this);
    Name(*chvMeses, "chvMeses", true);
    chvMeses->setAccessibleName(U("Valor das duplicatas por mês de vencimento"));
    // The chart starts right of the totals at x 428 and is 880 - 432 = 448 px wide, so it ends 4
    // px from the edge, the same margin the group box leaves on the left.
    chvMeses->setGeometry(428, 296, Largura - 432, 204);
    chvMeses->setRenderHint(QPainter::Antialiasing);
    chvMeses->setFocusPolicy(Qt::NoFocus); // a picture: nothing in it to act on
    // release hands the chart to the view, which takes ownership of it.
    chvMeses->setChart(NovoGraficoVencimentos(generation::ValoresPorMes(previa_)).release());

    Panel3 = NewPanel(this, "Panel3", QRect(0, Altura - 26, Largura, 26), true);
    lbBd = NewLabel(Panel3, "lbBd", cabecalho_.Banco, QPoint(5, 7));
    // Panel4 sits just above Panel3: it starts at y 580 - 26 - 47 = 507 and ends at 554, where
    // Panel3 begins.
    Panel4 = NewPanel(this, "Panel4", QRect(0, Altura - 26 - 47, Largura, 47), false);
    btExportarCsv = NewButton(Panel4, "btExportarCsv", U("Exportar CSV"), QRect(371, 11, 150, 25), Maroon, true);
    btExportarCsv->setIcon(SaveGlyph());
    btImprimirPdf = NewButton(Panel4, "btImprimirPdf", U("Imprimir PDF"), QRect(535, 11, 150, 25), Maroon, true);
    btImprimirPdf->setIcon(SaveGlyph());
    btFechar = NewButton(Panel4, "btFechar", U("Fechar"), QRect(706, 11, 164, 25), Maroon, true);
    btFechar->setIcon(CloseGlyph());

    setTabOrder(tvNotas, btExportarCsv);
    setTabOrder(btExportarCsv, btImprimirPdf);
    setTabOrder(btImprimirPdf, btFechar);

    connect(btExportarCsv, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btExportarCsvClick(); }); });
    connect(btImprimirPdf, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btImprimirPdfClick(); }); });
    connect(btFechar, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btFecharClick(); }); });
}

void TfrmPreviaGravacao::preencherLista() {
    // The same alignment is used for invoice rows and receivable rows, since both share the column
    // set.
    const auto alinhar = [](QTreeWidgetItem& item) {
        for (int i = 0; i < NColunas; ++i)
            if (Colunas[static_cast<std::size_t>(i)].direita) item.setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    };
    QFont negrito = font();
    negrito.setBold(true);
    QList<QTreeWidgetItem*> notas;
    notas.reserve(static_cast<qsizetype>(previa_.Notas.size()));
    for (const generation::NotaPrevista& nota : previa_.Notas) {
        auto* item = new QTreeWidgetItem;
        PreencherCelulas(*item, ColNota, generation::CelulasNota(nota));
        const QString motivo = ui::ToQString(nota.Motivo);
        // simplified folds line breaks and repeated blanks so the motive fits a single row; the
        // full text stays in the Decisão column's tooltip.
        item->setText(ColMotivo, motivo.simplified());
        if (!motivo.isEmpty()) item->setToolTip(ColDecisao, motivo);
        // Only the invoice's own columns, 0 through ColValorCopia, are bold.
        for (int i = 0; i <= ColValorCopia; ++i) item->setFont(i, negrito);
        if (nota.Decisao == DecisaoNota::Recusada)
            for (int i = 0; i < NColunas; ++i) item->setForeground(i, ui::Maroon);
        alinhar(*item);
        for (const generation::DuplicataPrevista& d : nota.Duplicatas) {
            // Giving the invoice item as parent attaches the receivable as a child row.
            auto* parcela = new QTreeWidgetItem(item);
            PreencherCelulas(*parcela, ColParcela, generation::CelulasDuplicata(d));
            for (int i = ColParcela; i <= ColSituacao; ++i) parcela->setForeground(i, ui::Blue);
            alinhar(*parcela);
        }
        notas << item;
    }
    // All rows are added in one call once they are built.
    tvNotas->addTopLevelItems(notas);
    // Opened, every invoice shows its receivables; in a long list (a busy month) they stay closed
    // until asked for: expanding thousands of rows costs the view more than the save's whole walk.
    if (previa_.Notas.size() <= MaximoAbertas) tvNotas->expandAll();
    // The first invoice becomes current; an empty preview leaves no current row.
    if (!notas.isEmpty()) tvNotas->setCurrentItem(notas.front());
}

void TfrmPreviaGravacao::preencherTotais() {
    auto* grade = static_cast<QGridLayout*>(gbTotais->layout());
    // The totals are counted from the same preview the list shows.
    const auto linhas = generation::LinhasTotais(generation::Totalizar(previa_));
    const int decisoes = static_cast<int>(generation::TodasDecisoes.size());
    for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
        // The decisions in the left pair of columns, the sums in the right one.
        const int linha = i < decisoes ? i : i - decisoes;
        const int coluna = i < decisoes ? 0 : 2;
        const QString titulo = ui::ToQString(linhas[static_cast<std::size_t>(i)].first);
        auto* legenda = new QLabel(titulo, gbTotais);
        // The caption is named after its value label plus "Titulo". NomesTotais is read by
        // position, so it needs at least as many names as LinhasTotais gives rows.
        legenda->setObjectName(QString::fromLatin1(NomesTotais[i]) + QStringLiteral("Titulo"));
        legenda->setFont(font());
        auto* valor = new QLabel(ui::ToQString(linhas[static_cast<std::size_t>(i)].second), gbTotais);
        valor->setObjectName(NomesTotais[i]);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valor->setFont(font());
        // The value label is named after its caption and made the caption's buddy, so the two are
        // linked for keyboard and accessibility use.
        valor->setAccessibleName(titulo);
        legenda->setBuddy(valor);
        grade->addWidget(legenda, linha, coluna);
        grade->addWidget(valor, linha, coluna + 1);
        // The map is keyed by the caption text exactly as shown.
        Totais[titulo] = valor;
    }
    // A stretchable row under the decision rows takes the spare height, keeping the rows packed at
    // the top of the box.
    grade->setRowStretch(decisoes, 1);
}

void TfrmPreviaGravacao::btExportarCsvClick() {
    QString arquivo = ui::EscolherArquivoGravacao(
        this, {U("Exportar CSV"), QStringLiteral("previa-gravacao.csv"), U("Arquivos CSV (*.csv)")});
    // An empty name means the user cancelled the dialog.
    if (arquivo.isEmpty()) return;
    arquivo = ComExtensao(arquivo, QStringLiteral("csv"));
    // encodeName converts the name to the file system's local 8-bit form before it becomes a path.
    generation::GravarPreviaCsv(previa_, std::filesystem::path(QFile::encodeName(arquivo).toStdString()));
    // The message is reached only if the writer returns; a throw skips it.
    ShowMessageBox(MessageIcon::Information, ui::FromQString(U("Prévia exportada para ") + arquivo + "."));
}

void TfrmPreviaGravacao::btImprimirPdfClick() {
    QString arquivo = ui::EscolherArquivoGravacao(
        this, {U("Imprimir PDF"), QStringLiteral("previa-gravacao.pdf"), U("Arquivos PDF (*.pdf)")});
    if (arquivo.isEmpty()) return;
    arquivo = ComExtensao(arquivo, QStringLiteral("pdf"));
    ImprimirPreviaPdf(previa_, cabecalho_, arquivo);
    ShowMessageBox(MessageIcon::Information, ui::FromQString(U("Prévia impressa em ") + arquivo + "."));
}

void TfrmPreviaGravacao::btFecharClick() {
    // As an MDI child the parent is the QMdiSubWindow, and closing that closes the frame together
    // with this widget.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

} // namespace fat
