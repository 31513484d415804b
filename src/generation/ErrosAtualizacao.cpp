// The update-error handlers of the providers: a row that fails while a buffer is applied ends
// the apply with the database's message, for some providers followed by the failed row's key.
#include "datamodule/TDM.h"

#include "platform/sql/DatabaseError.h"

namespace fat {
namespace {

// A new error with the text given, of the kind of the failure (a database error keeps its codes).
[[noreturn]] void Levantar(const data::UpdateError& erro, const std::string& texto) {
    try {
        std::rethrow_exception(erro.error());
    } catch (const sql::DatabaseError& e) {
        throw sql::DatabaseError(texto, e.sqlCode(), e.gdsCode());
    } catch (...) {
    }
    throw Error(texto);
}

std::string Valor(const data::UpdateError& erro, std::size_t i) {
    return i < erro.values().size() ? erro.values()[i].asString() : std::string();
}

void dspNF100UpdateError(const data::UpdateError& erro) { erro.raise(); }

void dspDupUpdateError(const data::UpdateError& erro) { erro.raise(); }

void dspItensNSUpdateError(const data::UpdateError& erro) {
    Levantar(erro, erro.message() + "\r" + Valor(erro, 0) + "," + Valor(erro, 1) + "," + Valor(erro, 2));
}

void dspNP100UpdateError(const data::UpdateError& erro) {
    Levantar(erro, erro.message() + "\r" + Valor(erro, 0) + "-" + Valor(erro, 1));
}

void dspNF1UpdateError(const data::UpdateError& erro) { erro.raise(); }

void dspTabPrazoUpdateError(const data::UpdateError& erro) { erro.raise(); }

} // namespace

void TDM::LigarErrosAtualizacao() {
    dspNF100.setOnUpdateError(&dspNF100UpdateError);
    dspNFVrDif.setOnUpdateError(&dspNF100UpdateError);
    dspDup.setOnUpdateError(&dspDupUpdateError);
    dspItensNS.setOnUpdateError(&dspItensNSUpdateError);
    dspNP100.setOnUpdateError(&dspNP100UpdateError);
    dspPrazoPagto.setOnUpdateError(&dspNP100UpdateError);
    dspNF1.setOnUpdateError(&dspNF1UpdateError);
    dspTabPrazo.setOnUpdateError(&dspTabPrazoUpdateError);
}

} // namespace fat
