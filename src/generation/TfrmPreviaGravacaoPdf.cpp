/*
 * Writes the preview to a landscape A4 PDF at 300 dpi. Linhas flattens the preview into printable
 * rows: a bold row for each invoice, then a row for each of its receivables, shifted right past
 * the invoice columns. Impressao measures the page once from its fonts: the row height, where the
 * header and the list start, the lowest row position and each column's rectangle. Its drawing
 * methods place every element from those measurements. ImprimirPreviaPdf works out the page count
 * before drawing anything, so each header can print "page n of m", then draws the pages in order
 * and puts the totals and chart on the last one.
 */
#include "generation/TfrmPreviaGravacaoPdf.h"

#include "generation/TextosPrevia.h"
#include "generation/TfrmPreviaGravacaoGrafico.h"
#include "platform/core/Errors.h"
#include "platform/core/Win1252.h"
#include "platform/ui/QtText.h"

#include <QFontMetrics>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <iterator>
#include <vector>

namespace fat {
namespace {

using generation::DecisaoNota;
using generation::DuplicataPrevista;
using generation::NotaPrevista;

// The literals below are UTF-8 text with accented letters; fromUtf8 keeps them intact in the
// QString.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// One printed column: its title, its relative width and whether its cells are right-aligned.
struct Coluna {
    const char* titulo;
    double peso; // share of the page's width
    bool direita;
};
// The weights add up to 256, and each column gets that share of the page's width. With a 3200 px
// area, "Nota" is 3200 × 24 / 256 = 300 px wide. Cells are matched to these columns by index.
constexpr Coluna Colunas[] = {
    {"Nota", 24, false},        {"Série", 10, false},  {"Filial", 11, true},       {"Emissão", 20, false},
    {"Decisão", 32, false},     {"Fil. cópia", 15, true}, {"Valor cópia", 24, true}, {"Parcela", 14, false},
    {"Vencimento", 20, false},  {"Valor", 24, true},   {"Base comissão", 24, true}, {"Comissão", 22, true},
    {"Situação", 16, false},
};
// 13 columns.
constexpr int NColunas = static_cast<int>(std::size(Colunas));
// An invoice row has no receivable columns: its refusal text runs from the first one to the end.
constexpr int PrimeiraColunaDuplicata = 7;

// One printed row. nota marks an invoice row, drawn bold with only its first seven cells. recusada
// turns the reason text dark red. motivo is only filled on invoice rows.
struct Linha {
    bool nota = false;
    bool recusada = false;
    QStringList celulas; // NColunas cells
    QString motivo;
};

// Rows come out in print order: each invoice, then its receivables, before the next invoice.
std::vector<Linha> Linhas(const generation::PreviaGravacao& previa) {
    std::vector<Linha> linhas;
    for (const NotaPrevista& nota : previa.Notas) {
        Linha l;
        l.nota = true;
        l.recusada = nota.Decisao == DecisaoNota::Recusada;
        for (const std::string& celula : generation::CelulasNota(nota)) l.celulas << ui::ToQString(celula);
        while (l.celulas.size() < NColunas) l.celulas << QString();
        // simplified() collapses line breaks and runs of blanks, so the reason fits on one line.
        l.motivo = ui::ToQString(nota.Motivo).simplified();
        linhas.push_back(std::move(l));
        for (const DuplicataPrevista& d : nota.Duplicatas) {
            Linha p;
            // Seven empty cells push the receivable's own cells to start at column 7 ("Parcela").
            for (int i = 0; i < PrimeiraColunaDuplicata; ++i) p.celulas << QString();
            for (const std::string& celula : generation::CelulasDuplicata(d)) p.celulas << ui::ToQString(celula);
            linhas.push_back(std::move(p));
        }
    }
    return linhas;
}

// The page's geometry in the writer's pixels, measured once with the printout's fonts.
class Impressao {
public:
    // The fonts are measured against the writer, so every size is in the writer's 300 dpi pixels.
    Impressao(QPdfWriter& pdf, QPainter& painter, const CabecalhoPrevia& cabecalho)
        : pdf_(pdf), p_(painter), cabecalho_(cabecalho), texto_(QStringLiteral("Sans"), 8), negrito_(texto_),
          titulo_(QStringLiteral("Sans"), 11) {
        negrito_.setBold(true);
        titulo_.setBold(true);
        // The area has the size of the paint rect with its origin at 0,0, where the painter draws
        // inside the margins.
        area_ = QRect(QPoint(0, 0), pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
        const QFontMetrics fm(texto_, &pdf_);
        // The row height is the font height plus a quarter. A 40 px font gives 50 px rows.
        linha_ = fm.height() * 5 / 4;
        const int alturaTitulo = QFontMetrics(titulo_, &pdf_).height();
        // The column titles sit under the title line, the period and database lines and half a
        // line of gap.
        topoCabecalho_ = alturaTitulo + 2 * linha_ + linha_ / 2;
        topoLista_ = topoCabecalho_ + linha_ + linha_ / 4; // the column titles under the header
        fim_ = area_.bottom() - linha_ - linha_ / 2;       // the page number below
        double total = 0;
        for (const Coluna& c : Colunas) total += c.peso;
        int x = 0;
        for (const Coluna& c : Colunas) {
            // Widths are truncated, so the columns can end a few pixels short of the right edge.
            const int largura = static_cast<int>(area_.width() * c.peso / total);
            colunas_.push_back(QRect(x, 0, largura, linha_));
            x += largura;
        }
        // Whole pixels per millimetre: 3000 / 254 = 11 at 300 dpi. The 80 mm block is therefore
        // 880 px.
        const int mm = pdf.resolution() * 10 / 254;
        alturaBloco_ = 80 * mm;
    }

    // At least one row per page, so the page division in ImprimirPreviaPdf never divides by zero.
    int LinhasPorPagina() const { return std::max(1, (fim_ - topoLista_) / linha_); }
    // Includes the blank line that Bloco leaves above the totals.
    int AlturaBloco() const { return alturaBloco_ + linha_; }
    // The room left between a page's last row and the lowest row position.
    int EspacoLivre(int linhas) const { return fim_ - FimLista(linhas); }
    // Below the rows of a page; below the header on a page without rows.
    int FimLista(int linhas) const { return linhas > 0 ? topoLista_ + linhas * linha_ : topoCabecalho_; }

    // Draws the company and the report title on the same line, one aligned left and one right. The
    // period and database lines go under it, then a rule above the column titles, then the page
    // number below the list area.
    void Cabecalho(int pagina, int paginas) {
        p_.setPen(Qt::black);
        p_.setFont(titulo_);
        const int alturaTitulo = QFontMetrics(titulo_, &pdf_).height();
        p_.drawText(QRect(0, 0, area_.width(), alturaTitulo), Qt::AlignLeft | Qt::AlignVCenter, cabecalho_.Empresa);
        p_.drawText(QRect(0, 0, area_.width(), alturaTitulo), Qt::AlignRight | Qt::AlignVCenter,
                    U("Prévia da Gravação"));
        p_.setFont(texto_);
        p_.drawText(QRect(0, alturaTitulo, area_.width(), linha_), Qt::AlignLeft | Qt::AlignVCenter,
                    U("Período: ") + cabecalho_.Periodo);
        p_.drawText(QRect(0, alturaTitulo + linha_, area_.width(), linha_), Qt::AlignLeft | Qt::AlignVCenter,
                    U("Banco de dados: ") + cabecalho_.Banco);
        const int regua = topoCabecalho_ - linha_ / 4;
        p_.drawLine(0, regua, area_.width(), regua);
        p_.drawText(QRect(0, fim_ + linha_ / 2, area_.width(), linha_), Qt::AlignRight | Qt::AlignVCenter,
                    U("Página %1 de %2").arg(pagina).arg(paginas));
    }

    // Only drawn on pages that carry rows.
    void TitulosColunas() {
        p_.setFont(negrito_);
        QStringList titulos;
        for (const Coluna& c : Colunas) titulos << U(c.titulo);
        Celulas(topoCabecalho_, titulos, NColunas);
        p_.drawLine(0, topoLista_ - linha_ / 8, area_.width(), topoLista_ - linha_ / 8);
    }

    // posicao is the row's index on its page, not in the whole list.
    void Lista(const Linha& linha, int posicao) {
        const int y = topoLista_ + posicao * linha_;
        p_.setFont(linha.nota ? negrito_ : texto_);
        p_.setPen(Qt::black);
        // Invoice rows draw only the cells before the receivable columns; their reason takes that
        // space instead.
        Celulas(y, linha.celulas, linha.nota ? PrimeiraColunaDuplicata : NColunas);
        if (linha.motivo.isEmpty()) return;
        p_.setFont(texto_);
        // The pen goes back to black after the reason, so a refused row never tints the rows after
        // it.
        if (linha.recusada) p_.setPen(QColor(128, 0, 0));
        // The reason starts at column 7 plus the cell padding and is cut with an ellipsis at the
        // page's right edge.
        const QRect resto(colunas_[PrimeiraColunaDuplicata].left() + Folga(), y, area_.width(), linha_);
        const QRect texto(resto.left(), y, area_.width() - resto.left(), linha_);
        p_.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(texto_, &pdf_).elidedText(linha.motivo, Qt::ElideRight, texto.width()));
        p_.setPen(Qt::black);
    }

    // The totals on the left, the chart beside them, from the height given.
    void Bloco(const generation::PreviaGravacao& previa, int y) {
        // Leaves one blank line between the list and the "Totais" caption.
        y += linha_;
        // Totals take the left 36% of the width; the chart fills the rest after a gap.
        const int largura = area_.width() * 36 / 100;
        p_.setFont(negrito_);
        p_.drawText(QRect(0, y, largura, linha_), Qt::AlignLeft | Qt::AlignVCenter, U("Totais"));
        p_.setFont(texto_);
        // Caption and value pairs. The first TodasDecisoes.size() (7) pairs are the per-decision
        // counts and the rest are the sums.
        const auto linhas = generation::LinhasTotais(generation::Totalizar(previa));
        const std::size_t decisoes = generation::TodasDecisoes.size();
        // The decisions on the left, the sums (longer captions and values) on the right.
        const int esquerda = largura * 44 / 100, direita = largura * 50 / 100;
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            const bool soma = i >= decisoes;
            // Both sub-columns start one line below "Totais". With 7 decisions, pair 8 is the
            // second sum, drawn 1 + (8 − 7) = 2 lines down on the right.
            const int linhaY = y + linha_ * static_cast<int>(1 + (soma ? i - decisoes : i));
            const QRect caixa = soma ? QRect(direita, linhaY, largura - direita, linha_) : QRect(0, linhaY, esquerda, linha_);
            p_.drawText(caixa, Qt::AlignLeft | Qt::AlignVCenter, ui::ToQString(linhas[i].first));
            p_.drawText(caixa, Qt::AlignRight | Qt::AlignVCenter, ui::ToQString(linhas[i].second));
        }
        // The chart is laid out at screen size and scaled into its place on the page.
        const QRect alvo(largura + Folga() * 8, y, area_.width() - largura - Folga() * 8, alturaBloco_);
        // The scene is built at 96/300 = 0.32 of the target's size, so the chart's fonts and lines
        // keep screen proportions. A 2000 px target becomes a 640 px scene that render scales back
        // up.
        const double escala = 96.0 / pdf_.resolution();
        const QRectF origem(0, 0, alvo.width() * escala, alvo.height() * escala);
        QGraphicsScene cena;
        // The chart is released to the scene and deleted with cena when Bloco returns.
        QChart* grafico = NovoGraficoVencimentos(generation::ValoresPorMes(previa)).release();
        cena.addItem(grafico); // the scene owns it from here
        // The chart, the scene rect and render's source rect are all the same, so exactly the
        // chart is mapped onto alvo.
        grafico->setGeometry(origem);
        cena.setSceneRect(origem);
        cena.render(&p_, alvo, origem);
    }

private:
    QPdfWriter& pdf_;
    QPainter& p_;
    const CabecalhoPrevia& cabecalho_;
    QFont texto_, negrito_, titulo_;
    QRect area_;
    int linha_ = 0, topoCabecalho_ = 0, topoLista_ = 0, fim_ = 0, alturaBloco_ = 0;
    std::vector<QRect> colunas_;

    // Padding of a sixth of a row on each side of a cell.
    int Folga() const { return linha_ / 6; }

    // Draws at most quantas cells and stops early when the row has fewer. Each cell is elided to
    // its column.
    void Celulas(int y, const QStringList& celulas, int quantas) {
        const QFontMetrics fm(p_.font(), &pdf_);
        for (int i = 0; i < quantas && i < celulas.size(); ++i) {
            // The column rectangles are stored at y 0 and moved to the row's height here.
            const QRect c = colunas_[static_cast<std::size_t>(i)].adjusted(Folga(), 0, -Folga(), 0).translated(0, y);
            p_.drawText(c, (Colunas[i].direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                        fm.elidedText(celulas[i], Qt::ElideRight, c.width()));
        }
    }
};

} // namespace

void ImprimirPreviaPdf(const generation::PreviaGravacao& previa, const CabecalhoPrevia& cabecalho,
                       const QString& arquivo) {
    // One error for every write failure: opening the file, starting a page or finishing the
    // document.
    const auto falha = [&] {
        return Error(Win1252("Não foi possível gravar o arquivo ") + ui::FromQString(arquivo) + ".");
    };
    QPdfWriter pdf(arquivo);
    // Every measurement in Impressao is in these 300 dpi pixels.
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter));
    pdf.setTitle(U("Prévia da Gravação"));
    pdf.setCreator(QStringLiteral("Faturamento"));
    QPainter painter;
    // begin fails when the file cannot be opened for writing.
    if (!painter.begin(&pdf)) throw falha();
    Impressao impressao(pdf, painter, cabecalho);

    // Where the pages break: full pages of rows, then the totals and the chart after the last
    // row, or on a page of their own when that page has no room left.
    const std::vector<Linha> linhas = Linhas(previa);
    const int porPagina = impressao.LinhasPorPagina();
    const int total = static_cast<int>(linhas.size());
    // With 40 rows per page and 95 rows, there are 3 list pages and 95 − 80 = 15 rows on the last
    // one. A fourth page is added only if the space under those 15 rows is less than the block.
    // With no rows at all, there is one page with the block right under the header.
    const int paginasLista = (total + porPagina - 1) / porPagina;
    const int naUltima = total - std::max(paginasLista - 1, 0) * porPagina;
    const bool blocoSeparado = paginasLista > 0 && impressao.EspacoLivre(naUltima) < impressao.AlturaBloco();
    const int paginas = std::max(paginasLista, 1) + (blocoSeparado ? 1 : 0);

    for (int pagina = 0; pagina < paginas; ++pagina) {
        if (pagina > 0 && !pdf.newPage()) throw falha();
        impressao.Cabecalho(pagina + 1, paginas);
        const int primeira = pagina * porPagina;
        // On a page beyond the list (the block's own page), primeira is past the end and this
        // gives 0.
        const int quantas = std::clamp(total - primeira, 0, porPagina);
        if (quantas > 0) impressao.TitulosColunas();
        for (int i = 0; i < quantas; ++i) impressao.Lista(linhas[static_cast<std::size_t>(primeira + i)], i);
        // The block goes on the last page, under its rows or under the header if that page has
        // none.
        if (pagina == paginas - 1) impressao.Bloco(previa, impressao.FimLista(quantas));
    }
    // end() completes the file, so a failure here still means the PDF was not written.
    if (!painter.end()) throw falha();
}

} // namespace fat
