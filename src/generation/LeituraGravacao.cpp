// The statements of the save's read set. Each asks for the keys of up to 500 invoices at once,
// the list filled up to its length with the last key, so that every statement of a kind has one
// text, prepared once. Texts are compared as the engine compares them, trailing blanks aside.
#include "billing/RegrasNota.h"
#include "generation/LeituraGravacao.h"

#include "datamodule/TDM.h"
#include "platform/core/Format.h"
#include "platform/sql/KeyList.h"
#include "platform/sql/Query.h"

#include <cmath>
#include <functional>
#include <set>

namespace fat::generation {
namespace {

constexpr std::size_t ParesPorConsulta = 500;
constexpr std::size_t CodigosPorConsulta = 100;

std::string Chave(std::initializer_list<std::string> partes) {
    std::string chave;
    for (const auto& p : partes) chave += p + '\x1f';
    return chave;
}

std::string ChaveData(TDateTime data, bool soData) {
    return FormatFloat("0.##########", soData ? std::floor(data) : data);
}

// " where (NUMERO = :N1 and FILIAL = :F1) or ... (NUMERO = :Nn and FILIAL = :Fn)": the pairs go
// each to the index of the number and branch, where lists of numbers and of branches side by side
// would read every row of the branches.
std::string Pares(const std::string& numero, const std::string& filial) {
    std::string texto = " where ";
    for (std::size_t i = 1; i <= ParesPorConsulta; ++i)
        texto += (i > 1 ? " or (" : "(") + numero + " = :N" + std::to_string(i) + " and " + filial + " = :F" +
                 std::to_string(i) + ")";
    return texto;
}

using Par = std::pair<std::string, std::int64_t>; // number and branch

// Runs `texto` (ending in Pares) for every slice of the pairs, each row to `linha`.
void PorLotes(sql::Query& q, const std::string& texto, const std::set<Par>& pares,
              const std::function<void(const sql::Query&)>& linha) {
    if (pares.empty()) return;
    const std::vector<Par> lista(pares.begin(), pares.end());
    q.close();
    if (q.sqlText() != texto) q.setSql(texto);
    for (std::size_t n = 0; n < lista.size(); n += ParesPorConsulta) {
        for (std::size_t i = 0; i < ParesPorConsulta; ++i) {
            const Par& par = lista[std::min(n + i, lista.size() - 1)];
            q.paramByName("N" + std::to_string(i + 1)).setAsString(par.first);
            q.paramByName("F" + std::to_string(i + 1)).setAsInteger(par.second);
        }
        for (q.open(); !q.eof(); q.next()) linha(q);
        q.close();
    }
}

} // namespace

bool LeituraGravacao::ItemCopiaExiste(std::int64_t filial, const std::string& numero, const std::string& serie,
                                      std::int64_t item) const {
    return itensCopia_.count(Chave({std::to_string(filial), TrimTrailingBlanks(numero), TrimTrailingBlanks(serie),
                                    std::to_string(item)})) != 0;
}

std::vector<LeituraGravacao::Linha> LeituraGravacao::TomarDuplicatasNota(std::int64_t filial, const std::string& numero,
                                                                        TDateTime emissao, const std::string& serie) {
    const auto it = duplicatas_.find(Chave({std::to_string(filial), TrimTrailingBlanks(numero),
                                            ChaveData(emissao, emissaoSoData_), TrimTrailingBlanks(serie)}));
    if (it == duplicatas_.end()) return {};
    std::vector<Linha> linhas = std::move(it->second);
    duplicatas_.erase(it);
    return linhas;
}

data::ProviderData LeituraGravacao::CondicaoPagamento(const std::string& codigo) const {
    data::ProviderData dados;
    dados.fields = camposCondicao_;
    if (const auto it = condicoes_.find(TrimTrailingBlanks(codigo)); it != condicoes_.end()) dados.rows = it->second;
    return dados;
}

std::unique_ptr<LeituraGravacao> LerGravacao(TDM& dm) {
    auto leitura = std::make_unique<LeituraGravacao>();
    std::set<std::string> codigos;
    std::set<Par> copias, notas; // the numbers under the copies' branches and under their own
    data::ClientDataSet& gera = dm.cdsGera;
    if (gera.active()) {
        for (gera.first(); !gera.eof(); gera.next()) {
            const auto filial = gera.fieldByName("FILIAL_NS").asInteger();
            const std::string numero = gera.fieldByName("DOCTO_NS").asString();
            notas.insert({numero, filial});
            copias.insert({numero, dm.FilGeraPorNota ? billing::FilialDerivada(static_cast<int>(filial)) : dm.FilGera});
            const std::string codigo = gera.fieldByName("TABPRAZO").asString();
            if (!codigo.empty()) codigos.insert(codigo);
        }
    }
    // The item copies already stored under the copies' branches.
    PorLotes(dm.sqlConsItensNs, "select FILIAL_SA, DOCTO_SA, SERIE_SA, ITEM_SA from ITENSNS" + Pares("DOCTO_SA", "FILIAL_SA"),
             copias, [&](const sql::Query& q) {
                 leitura->itensCopia_.insert(Chave({q.field(0).asString(), TrimTrailingBlanks(q.field(1).asString()),
                                                   TrimTrailingBlanks(q.field(2).asString()), q.field(3).asString()}));
             });

    // The ERP's receivables of the invoices in their own branches, copied when GERARCOPIADUP is "S".
    if (dm.GERARCOPIADUP == "S") {
        int fil = -1, num = -1, emis = -1, ser = -1;
        PorLotes(dm.sqlDup1, "select * from DUPLICATAS" + Pares("NUM_DP", "FILIAL_DP"), notas, [&](const sql::Query& q) {
                     if (fil < 0) {
                         leitura->colunasDuplicatas_ = q.columns();
                         fil = q.fieldIndex("FILIAL_DP");
                         num = q.fieldIndex("NUM_DP");
                         emis = q.fieldIndex("EMISSAO_DP");
                         ser = q.fieldIndex("SERIE_NOTA_DP");
                         leitura->emissaoSoData_ = q.columns()[static_cast<std::size_t>(emis)].type == DataType::Date;
                     }
                     const std::string chave =
                         Chave({q.field(fil).asString(), TrimTrailingBlanks(q.field(num).asString()),
                                q.field(emis).isNull() ? std::string() : ChaveData(q.field(emis).asDateTime(), leitura->emissaoSoData_),
                                TrimTrailingBlanks(q.field(ser).asString())});
                     leitura->duplicatas_[chave].push_back(q.row());
                 });
    }

    // The percentages of the orders' payment conditions.
    if (!codigos.empty()) {
        sql::Query& q = dm.sqlCondPagto;
        q.close();
        q.setSql("select * from CONDPAGTO where NUM_CP = '98' and COD_CP in (" +
                 sql::ParameterList("C", CodigosPorConsulta) + ")");
        const std::vector<std::string> lista(codigos.begin(), codigos.end());
        for (std::size_t c = 0; c < lista.size(); c += CodigosPorConsulta) {
            sql::BindKeyList(q, "C", std::span(lista).subspan(c, std::min(CodigosPorConsulta, lista.size() - c)),
                             CodigosPorConsulta);
            q.open();
            if (leitura->camposCondicao_.empty())
                for (const auto& coluna : q.columns()) leitura->camposCondicao_.push_back(data::FieldDef::fromColumn(coluna));
            const int codigo = q.fieldIndex("COD_CP");
            for (; !q.eof(); q.next())
                leitura->condicoes_[TrimTrailingBlanks(q.field(codigo).asString())].push_back(q.row());
            q.close();
        }
    }
    return leitura;
}

} // namespace fat::generation
