#pragma once
#include "generation/PreviaGravacao.h"
#include "generation/TfrmPreviaGravacaoPdf.h"

#include <QWidget>

#include <cstddef>

#include <map>

class QChartView;
class QFrame;
class QGroupBox;
class QLabel;
class QMdiArea;
class QPushButton;
class QTreeWidget;

namespace fat {

// "Prévia da Gravação": what a save would do, invoice by invoice, with the receivables under
// each invoice; the totals and a bar chart of the receivables' values by due month below; the
// list exported to a CSV file or printed to a PDF file. It only shows the preview it was given.
class TfrmPreviaGravacao : public QWidget {
    Q_OBJECT
public:
    // The columns of the list: an invoice's first, then its receivables'.
    enum Coluna {
        ColNota, ColSerie, ColFilial, ColEmissao, ColDecisao, ColFilialCopia, ColValorCopia,
        ColParcela, ColVencimento, ColValor, ColBaseComissao, ColComissao, ColSituacao, ColMotivo,
        NColunas
    };

    // Up to this many invoices the list opens with every invoice's receivables shown.
    static constexpr std::size_t MaximoAbertas = 1000;

    TfrmPreviaGravacao(generation::PreviaGravacao previa, CabecalhoPrevia cabecalho, QWidget* parent = nullptr);

    // A new window in the MDI area, shown, centred; closing it destroys it.
    static TfrmPreviaGravacao* Abrir(QMdiArea& area, generation::PreviaGravacao previa, CabecalhoPrevia cabecalho);

    QFrame* Panel1 = nullptr;
    QLabel* lbEmpresa = nullptr;
    QLabel* lbPeriodo = nullptr;
    QTreeWidget* tvNotas = nullptr;
    QGroupBox* gbTotais = nullptr;
    // The value labels of the totals, by caption ("Gerada", "Duplicatas", "Valor das cópias"...).
    std::map<QString, QLabel*> Totais;
    QChartView* chvMeses = nullptr;
    QFrame* Panel4 = nullptr;
    QPushButton* btExportarCsv = nullptr;
    QPushButton* btImprimirPdf = nullptr;
    QPushButton* btFechar = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* lbBd = nullptr;

    const generation::PreviaGravacao& Previa() const { return previa_; }

    void btExportarCsvClick();
    void btImprimirPdfClick();
    void btFecharClick();

private:
    generation::PreviaGravacao previa_;
    CabecalhoPrevia cabecalho_;

    void criarControles();
    void preencherLista();
    void preencherTotais();
};

} // namespace fat
