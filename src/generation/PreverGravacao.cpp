// The preview of a save: the save itself, run in a transaction that is rolled back, with what
// it decided per invoice kept and nothing else.
#include "datamodule/TDM.h"

#include "generation/PreviaGravacao.h"

namespace fat {
namespace {

// The module's state that a save's walk moves: the derived branch (per invoice, where it is
// derived) and the pending list's current row. Put back when the preview ends, also on failure.
class EstadoPreservado {
public:
    explicit EstadoPreservado(TDM& dm)
        : dm_(dm), filGera_(dm.FilGera), linha_(dm.cdsGera.active() ? dm.cdsGera.recNo() : 0) {}
    ~EstadoPreservado() {
        dm_.FilGera = filGera_;
        try {
            if (linha_ > 0 && dm_.cdsGera.active()) dm_.cdsGera.setRecNo(linha_);
        } catch (...) {
        }
    }
    EstadoPreservado(const EstadoPreservado&) = delete;
    EstadoPreservado& operator=(const EstadoPreservado&) = delete;

private:
    TDM& dm_;
    int filGera_;
    int linha_;
};

} // namespace

generation::PreviaGravacao TDM::PreverGravacao() {
    const EstadoPreservado estado(*this);
    generation::PreviaGravacao previa;
    Gravar(&previa);
    return previa;
}

} // namespace fat
