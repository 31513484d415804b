#include "generation/CarimbosGeracao.h"

#include "platform/core/Errors.h"
#include "platform/core/Win1252.h"
#include "platform/data/BlockWriter.h"

#include <algorithm>
#include <span>

namespace fat::generation {

void CarimbosGeracao::Registrar(int filial, const std::string& numero, const std::string& serie, TDateTime data) {
    carimbos_.push_back({Value::fromDateTime(data), Value::fromInteger(filial), Value::fromString(numero),
                         Value::fromString(serie)});
}

void CarimbosGeracao::Gravar(sql::Connection& conexao) const {
    // update NOTASAI set DTGERACONT_NS = :data where FILIAL_NS = ... and DTGERACONT_NS is null
    const std::vector<std::string> colunas = {"DTGERACONT_NS"};
    const std::vector<data::WhereColumn> onde = {
        {"FILIAL_NS", false}, {"DOCTO_NS", false}, {"SERIE_NS", false}, {"DTGERACONT_NS", true}};
    data::BlockWriter escrita(conexao, "NOTASAI");
    const std::size_t porBloco = data::BlockWriter::Capacity(4) / 2; // updates
    std::vector<data::BlockStatement> bloco;
    for (std::size_t inicio = 0; inicio < carimbos_.size(); inicio += porBloco) {
        const std::size_t fim = std::min(carimbos_.size(), inicio + porBloco);
        bloco.clear();
        for (std::size_t i = inicio; i < fim; ++i) {
            const Carimbo& c = carimbos_[i];
            bloco.push_back({data::ChangeKind::Update, colunas, onde, {&c.data, &c.filial, &c.numero, &c.serie}});
        }
        const data::BlockWriter::Outcome feito = escrita.Run(bloco);
        if (feito.ran == bloco.size()) continue;
        // A stamp that touched no row (or, against the named key, several) ends the save.
        const Carimbo& c = carimbos_[inicio + feito.ran];
        throw Error(Win1252("A nota fiscal ") + c.numero.asString() + Win1252(" série ") + c.serie.asString() +
                    Win1252(" da filial ") + c.filial.asString() +
                    Win1252(" já foi processada em outra estação depois de carregada. Nada foi gravado: abra as "
                            "notas pendentes novamente."));
    }
}

} // namespace fat::generation
