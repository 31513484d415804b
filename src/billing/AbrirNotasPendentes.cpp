// The pending-invoice load: the invoices whose receivables are not generated yet, with
// everything the save needs computed for each of them.
#include "billing/ApagarRegistros.h"
#include "billing/RegrasNota.h"
#include "datamodule/TDM.h"

#include "billing/FiltroPendentes.h"
#include "billing/LeituraCarga.h"
#include "platform/core/Format.h"
#include "platform/data/DataSetGuards.h"
#include "platform/sql/Transaction.h"

#include <memory>

namespace fat {
namespace {

// The CFOP codes of the parameter, split at commas and blanks (empty codes kept), each quoted.
std::string ListaCfop(const std::string& parametro) {
    std::vector<std::string> codigos(1);
    for (char c : parametro) {
        if (c == ',' || c == ' ') codigos.emplace_back();
        else codigos.back() += c;
    }
    std::string lista;
    for (const auto& codigo : codigos) lista += (lista.empty() ? "" : ",") + QuotedStr(codigo);
    return lista;
}


} // namespace

void TDM::AbrirNotasPendentes(const std::string& documento, TDateTime emissaoInicial, TDateTime emissaoFinal) {
    CarregarParametros();

    // The grids show the list once, when the load ends; a failed load gives them their display
    // back all the same.
    data::ControlsSuspended semTela({&cdsGera, &cdsItens, &cdsPed});

    PrepararPrazos();
    if (!cdsRepres.active()) {
        sqlRepres.setLines({"select COD_RE, NOME_RE", "from REPRESENTANTE"});
        cdsRepres.setProvider(&dspRepres);
        cdsRepres.open();
    }

    cdsPed.setMasterSource(nullptr);
    cdsPed.setMasterFields("");
    cdsPed.setIndexFieldNames("");
    billing::ApagarRegistros(cdsPed);

    cdsGera.close();
    sqlNF1.close();
    std::vector<std::string> linhas = {"select N.*"};
    if (!Parametros.NF_EXCETO_CFOP.empty()) {
        linhas.push_back(", (select sum(I.prreal_sa) from itensns i where i.docto_sa = n.docto_ns and");
        linhas.push_back("i.serie_sa = n.serie_ns and i.filial_sa = n.filial_ns and i.cfop_sa not in (" +
                         ListaCfop(Parametros.NF_EXCETO_CFOP) + ") ) as VALOR_ITENS");
    } else {
        linhas.push_back(", N.VALOR_NS AS VALOR_ITENS");
    }
    linhas.push_back("from NOTASAI N where FILIAL_NS <= 90 and DTGERACONT_NS is null and TPNOTA_NS not in ('C', 'E', 'N') ");
    if (emissaoInicial > 0) linhas.push_back("and EMISSAO_NS >= :EMISSAOINI");
    if (emissaoFinal > 0) linhas.push_back("and EMISSAO_NS <= :EMISSAOFIM");
    if (!Trim(documento).empty()) linhas.push_back("and DOCTO_NS = " + QuotedStr(documento));
    linhas.push_back("order by DOCTO_NS");
    sqlNF1.setLines(linhas);
    if (emissaoInicial > 0) sqlNF1.paramByName("EMISSAOINI").setAsDateTime(DateOf(emissaoInicial));
    if (emissaoFinal > 0) sqlNF1.paramByName("EMISSAOFIM").setAsDateTime(EndOfDay(emissaoFinal));

    AbrirBufferPedidos();
    PrepararItens();

    // The pending invoices and, before the first of them is computed, everything the steps read
    // for all of them; the read set goes when the load ends.
    std::unique_ptr<billing::LeituraCarga> leitura;
    {
        sql::ReadSnapshot consistente(sqlCon);
        if (cdsGera.fieldCount() == 0) DefinirCamposGera();
        cdsGera.setProvider(&dspNF1);
        cdsGera.open();
        leitura = billing::LerCarga(*this, {documento, emissaoInicial, emissaoFinal});
        consistente.end();
    }

    cdsPed.setIndexFieldNames("FILIALNOTA;NUMNOTA;SERIENOTA");
    cdsPed.setMasterSource(&cdsGera);
    cdsPed.setMasterFields("FILIAL_NS;DOCTO_NS;SERIE_NS");

    if (Progresso) Progresso->IniciarProgresso(cdsGera.recordCount());
    for (cdsGera.first(); !cdsGera.eof(); cdsGera.next()) {
        if (FilGeraPorNota) FilGera = billing::FilialDerivada(static_cast<int>(cdsGera.fieldByName("FILIAL_NS").asInteger()));
        cdsGera.edit();
        cdsGera.fieldByName("GERADO").setAsString(VerificarGerado(cdsGera.fieldByName("DOCTO_NS").asString(),
                                                                  cdsGera.fieldByName("SERIE_NS").asString(),
                                                                  cdsGera.fieldByName("EMISSAO_NS").asDateTime(),
                                                                  leitura.get()));
        if (!Parametros.NF_EXCETO_CFOP.empty())
            cdsGera.fieldByName("VALOR_NS").setAsDecimal(cdsGera.fieldByName("VALOR_ITENS").asDecimal());
        CarregarPedidosNota(static_cast<int>(cdsGera.fieldByName("FILIAL_NS").asInteger()),
                            cdsGera.fieldByName("DOCTO_NS").asString(), cdsGera.fieldByName("SERIE_NS").asString(),
                            leitura.get());
        leitura->LiberarNota(static_cast<int>(cdsGera.fieldByName("FILIAL_NS").asInteger()),
                             cdsGera.fieldByName("DOCTO_NS").asString(), cdsGera.fieldByName("SERIE_NS").asString());
        if (Empresa.BaixaAutomaticaNaCarga && billing::SituacaoBaixaAutomatica(cdsGera.fieldByName("SITDUP").asString()))
            cdsGera.fieldByName("DTGERACONT_NS").setAsDateTime(billing::DataNula());
        cdsGera.post();
        // The load's datasets are never applied: a change log would only keep copies of rows.
        cdsGera.mergeChangeLog();
        cdsItens.mergeChangeLog();
        cdsPed.mergeChangeLog();
        cdsPrazos.mergeChangeLog();
        if (Progresso) Progresso->AvancarProgresso();
    }
    leitura.reset();

    cdsGera.first(); // before the displays resume: the grids show the first invoice
}

std::string TDM::NomeRepresentante(std::int64_t codigo) {
    if (cdsRepres.locate("COD_RE", Value::fromInteger(codigo))) return cdsRepres.fieldByName("NOME_RE").asString();
    return {};
}

void TDM::AbrirBufferPedidos() {
    if (cdsNP100.active()) return;
    sqlNP100.setLines({"select * from NOTASAI_PEDVEND", "where FILIAL_NP>=100", "and NUMNOTA_NP='999999'"});
    cdsNP100.setProvider(&dspNP100);
    cdsNP100.open();
}

} // namespace fat
