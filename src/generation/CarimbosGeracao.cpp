#include "generation/CarimbosGeracao.h"

#include "platform/core/Errors.h"
#include "platform/core/Win1252.h"
#include "platform/data/BlockWriter.h"
#include "platform/data/SqlStatements.h"
#include "platform/sql/Query.h"

#include <algorithm>
#include <span>

namespace fat::generation {
namespace {

// update NOTASAI set DTGERACONT_NS = :data where FILIAL_NS = ... and DTGERACONT_NS is null: only
// a row still pending is stamped; one that another workstation stamped or wrote off after this
// load must not be generated again nor lose that user's stamp.
const std::vector<std::string> Colunas = {"DTGERACONT_NS"};
const std::vector<data::WhereColumn> Onde = {
    {"FILIAL_NS", false}, {"DOCTO_NS", false}, {"SERIE_NS", false}, {"DTGERACONT_NS", true}};

} // namespace

void CarimbosGeracao::Registrar(int filial, const std::string& numero, const std::string& serie, TDateTime data) {
    carimbos_.push_back({Value::fromDateTime(data), Value::fromInteger(filial), Value::fromString(numero),
                         Value::fromString(serie)});
}

void CarimbosGeracao::Gravar(sql::Connection& conexao) const {
    data::BlockWriter escrita(conexao, "NOTASAI");
    const std::size_t porBloco = data::BlockWriter::Capacity(4) / 2; // updates
    std::vector<data::BlockStatement> bloco;
    for (std::size_t inicio = 0; inicio < carimbos_.size(); inicio += porBloco) {
        const std::size_t fim = std::min(carimbos_.size(), inicio + porBloco);
        bloco.clear();
        for (std::size_t i = inicio; i < fim; ++i) {
            const Carimbo& c = carimbos_[i];
            bloco.push_back({data::ChangeKind::Update, Colunas, Onde, {&c.data, &c.filial, &c.numero, &c.serie}, "", true});
        }
        try {
            escrita.Run(bloco);
        } catch (const Error& e) {
            // A stamp that touched no row fails the block; any other error (a lock conflict, a
            // trigger's) is the database's and ends the save as it is.
            if (!data::BlockWriter::RowCountFailed(e)) throw;
            // Nothing of the block remains: one stamp at a time finds the one that failed.
            GravarUmPorUm(conexao, inicio, fim);
        }
    }
}

void CarimbosGeracao::GravarUmPorUm(sql::Connection& conexao, std::size_t inicio, std::size_t fim) const {
    sql::Query carimbo(conexao);
    carimbo.setSql(data::UpdateStatement("NOTASAI", Colunas, Onde));
    for (std::size_t i = inicio; i < fim; ++i) {
        const Carimbo& c = carimbos_[i];
        carimbo.paramByName("P1").setValue(c.data);
        carimbo.paramByName("K1").setValue(c.filial);
        carimbo.paramByName("K2").setValue(c.numero);
        carimbo.paramByName("K3").setValue(c.serie);
        if (carimbo.execSql() != 1)
            throw Error(Win1252("A nota fiscal ") + c.numero.asString() + Win1252(" série ") + c.serie.asString() +
                        Win1252(" da filial ") + c.filial.asString() +
                        Win1252(" já foi processada em outra estação depois de carregada. Nada foi gravado: abra "
                                "as notas pendentes novamente."));
    }
}

} // namespace fat::generation
