#pragma once
#include "company/RegrasEmpresa.h"
#include "datamodule/TParametros.h"
#include "datamodule/TProgresso.h"
#include "platform/core/Amount.h"
#include "platform/core/DateTime.h"
#include "db/TCRSQLConnection.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/SqlProvider.h"
#include "platform/sql/Query.h"

#include <memory>
#include <string>

namespace fat {

class TPedVenda;
class TTabPreco;
namespace generation {
struct PreviaGravacao;
class CarimbosGeracao;
class LeituraGravacao;
} // namespace generation
namespace billing {
class LeituraCarga;
}
namespace reprocess {
class LeituraReprocessa;
struct TotaisCopia;
} // namespace reprocess

// The data module: the one owner of the database connection, every dataset and the
// configuration state. Its operations are defined in the folders of their subsystems.
class TDM {
public:
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Creation and destruction sequences of the module (connection, parameters, tables).
    void DataModuleCreate();
    void DataModuleDestroy();

    // --- what the windows call ---
    // The fields of cdsGera; the pending invoices of a document number or of a period.
    void DefinirCamposGera();
    void AbrirNotasPendentes(const std::string& documento, TDateTime emissaoInicial, TDateTime emissaoFinal);
    // The whole save in one transaction; raises (after the rollback) when anything fails.
    void GravarNotasPendentes();
    // What GravarNotasPendentes would write, computed by the save itself and rolled back;
    // nothing is kept, in the database or in the pending list.
    generation::PreviaGravacao PreverGravacao();
    void LimparNotasPendentes();
    // The fields of cdsNFVrDif, the list of invoice copies whose value differs from the sum of
    // their item copies (SELEC, the selection flag, in memory only).
    void DefinirCamposNFVrDif();
    // Lists those copies; a date of 0 sets no limit, a blank document number selects any.
    void AbrirNotasDiferenca(const std::string& documento, TDateTime emissaoInicial, TDateTime emissaoFinal);
    // Rewrites the item copies (and the value) of every ticked row of cdsNFVrDif, copy by copy;
    // an error ends the walk at that copy, the copies before it keep their changes.
    void ReprocessarItens();

    // Where long operations report progress (the billing window); none by default.
    TProgresso* Progresso = nullptr;

    // --- components ---
    db::TCRSQLConnection sqlCon;
    sql::Query sqlConfig{sqlCon};

    sql::Query sqlTabPrazo{sqlCon};
    data::SqlProvider dspTabPrazo{sqlTabPrazo};
    data::ClientDataSet cdsTabPrazo{"cdsTabPrazo"};

    data::ClientDataSet cdsPed{"cdsPed"};

    sql::Query sqlNF1{sqlCon};
    data::SqlProvider dspNF1{sqlNF1};
    data::ClientDataSet cdsGera{"cdsGera"};

    sql::Query sqlNotaPed{sqlCon};
    sql::Query sqlPrazoNota{sqlCon};
    sql::Query sqlPrazoPed{sqlCon};
    sql::Query sqlPrazoPagto{sqlCon};
    data::SqlProvider dspPrazoPagto{sqlPrazoPagto};
    data::ClientDataSet cdsPrazoPagto{"cdsPrazoPagto"};
    data::ClientDataSet cdsPrazos{"cdsPrazos"};

    sql::Query sqlRepres{sqlCon};
    data::SqlProvider dspRepres{sqlRepres};
    data::ClientDataSet cdsRepres{"cdsRepres"};

    sql::Query sqlItensPv{sqlCon};
    sql::Query sqlItensNS{sqlCon};
    data::SqlProvider dspItensNS{sqlItensNS};
    data::ClientDataSet cdsItensNS{"cdsItensNS"};
    data::ClientDataSet cdsItens{"cdsItens"};
    sql::Query sqlConsItensNs{sqlCon};

    sql::Query sqlNF100{sqlCon};
    data::SqlProvider dspNF100{sqlNF100};
    data::ClientDataSet cdsNF100{"cdsNF100"};
    sql::Query sqlNP100{sqlCon};
    data::SqlProvider dspNP100{sqlNP100};
    data::ClientDataSet cdsNP100{"cdsNP100"};
    sql::Query sqlDup{sqlCon};
    data::SqlProvider dspDup{sqlDup};
    data::ClientDataSet cdsDup{"cdsDup"};
    sql::Query sqlDup1{sqlCon};
    sql::Query sqlCondPagto{sqlCon};
    data::SqlProvider dspCondPagto{sqlCondPagto};
    data::ClientDataSet cdsCondPagto{"cdsCondPagto"};

    sql::Query sqlNFVrDif{sqlCon};
    data::SqlProvider dspNFVrDif{sqlNFVrDif};
    data::ClientDataSet cdsNFVrDif{"cdsNFVrDif"};
    sql::Query sqlAtuVrNotaSai{sqlCon};

    // The sales order models (gross and net prices) and the price table.
    std::unique_ptr<TPedVenda> PedVendaBruto;
    std::unique_ptr<TPedVenda> PedVendaLiquido;
    std::unique_ptr<TTabPreco> TabPreco;

    // --- configuration state ---
    TParametros Parametros;
    int FilGera = 0;
    bool FilGeraPorNota = false;
    // The company rules of CONFIG's NOME_EMPRESA.
    RegrasEmpresa Empresa;
    std::string TPFATUR;
    std::string GERARCOPIADUP;
    // Set by the creation when the discount configuration check failed: the main button is
    // then disabled.
    bool DescontosInvalidos = false;

protected:
    // The steps of the operations above, each defined in the folder of its subsystem. Only the
    // module's own operations run them (tests reach them through a subclass, to run one alone).

    // Connection set-up.
    void Conectar();
    // Where the directory server names the database (location and password).
    void ConectarServidorDiretorio(const std::string& host, std::string& location, std::string& password);

    // Parameters of group "GERADUP".
    std::string LerParametro(const std::string& chave);
    void GravarParametro(const std::string& chave, const std::string& valor);
    void CarregarParametros();
    void AplicarPadroesIni();
    // True when the discount configuration is valid; shows the error box otherwise.
    bool VerificarConfiguracaoDescontos();

    // Start-up steps of the module's tables.
    void AbrirTabelaPrazos();
    void CriarPedidos();

    // --- Pending invoices ---
    // cdsPrazos (emptied or created) and cdsItens (opened empty with the columns of ITENSNS).
    void PrepararPrazos();
    void PrepararItens();
    // Opens the order-link buffer cdsNP100 empty when it is not open yet.
    void AbrirBufferPedidos();
    // The text of sqlNotaPed (an invoice's sales orders), given once.
    void DefinirTextoNotaPed();
    // The per-invoice steps of the load take the load's read set, from which they read what
    // their statements would return; without one (a step run on its own) they query.
    void CarregarPedidosNota(int filial, const std::string& numero, const std::string& serie,
                             const billing::LeituraCarga* leitura = nullptr);
    std::string VerificarGerado(const std::string& numero, const std::string& serie, TDateTime emissao,
                                const billing::LeituraCarga* leitura = nullptr);
    std::string NomeRepresentante(std::int64_t codigo);

    // --- Payment terms ---
    // The invoice is named by branch, number and series: invoices sharing a number stay apart.
    void CarregarParcelas(std::int64_t prazoPagto, const std::string& pedido, int filial, const std::string& nota,
                          const std::string& serie, const billing::LeituraCarga* leitura = nullptr);
    void AdicionarPrazo(std::int64_t dias, const std::string& situacao, int filial, const std::string& nota,
                        const std::string& serie);
    void LerPrazoObservacao(const std::string& observacao);
    // tabPrazoPedido: TABPRAZO_PV of the order being processed.
    void BuscarPrazoTabela(const Value& tabPrazoPedido, const billing::LeituraCarga* leitura = nullptr);

    // --- Item copies ---
    Amount CopiarItensPedido(const std::string& pedido, const std::string& nota, const std::string& serie,
                             int filial, TDateTime emissao, const billing::LeituraCarga* leitura = nullptr);
    Amount CopiarItensPV(const std::string& pedido, const std::string& nota, const std::string& serie, int filial,
                         TDateTime emissao, const billing::LeituraCarga* leitura = nullptr);
    Amount CopiarItensPVGrade(const std::string& pedido, const std::string& nota, const std::string& serie,
                              int filial, TDateTime emissao, const billing::LeituraCarga* leitura = nullptr);
    void TotalizarItensNota();

    // --- Save of the pending invoices and receivables (src/generation/) ---
    // The save's walk, its writes and its refusals; with a preview, what it decided goes there,
    // the refusals are not shown and the transaction is rolled back.
    void Gravar(generation::PreviaGravacao* previa);
    bool CfopGeraDuplicata();
    bool GeraNotaAVista();
    void AtualizarDataGeracao(generation::CarimbosGeracao& carimbos, int filial, const std::string& numero,
                              const std::string& serie, TDateTime data);
    void CopiarNota();
    void CopiarItensNota(const generation::LeituraGravacao& leitura);
    // Whether it posted a receivable row into cdsDup.
    bool CopiarDuplicatasExistentes(generation::LeituraGravacao& leitura);
    void CopiarPedidosNota();
    // Whether it posted a receivable row into cdsDup.
    bool GerarDuplicatasNota(const generation::LeituraGravacao& leitura);
    TDateTime CalcularVencimento(int dias, TDateTime base);
    std::string SituacaoParcela(int dias);
    // Buffers.cpp: the write buffers built empty; ErrosAtualizacao.cpp: the update-error
    // handlers installed on the providers.
    void PrepararBuffers();
    void LigarErrosAtualizacao();
    // RedistribuirCondicao.cpp: the payment-condition re-split of the current copy's receivables
    // counted from the base date.
    void RedistribuirCondicao(TDateTime base, const generation::LeituraGravacao& leitura);

    // --- Reprocessing of item copies (src/reprocess/) ---
    // The steps for the current row of cdsNFVrDif. They take the reprocessing's read set, from
    // which they read what their statements would return; without one (a step run on its own)
    // they query.
    void AbrirItensCopia(const reprocess::LeituraReprocessa* leitura = nullptr);
    void ApagarItensCopia();
    // The copy's working values start in RecriarItensNota and go from step to step.
    reprocess::TotaisCopia RecriarItensNota(const reprocess::LeituraReprocessa* leitura = nullptr);
    void RecriarItensPedido(const std::string& pedido, reprocess::TotaisCopia& totais,
                            const reprocess::LeituraReprocessa* leitura = nullptr);
    void RatearValorItens(reprocess::TotaisCopia& totais);
    void AtualizarValorNota(Amount novoValor);
};

} // namespace fat
