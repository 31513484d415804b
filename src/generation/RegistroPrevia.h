#pragma once
// What the save's walk tells a preview: each invoice's decision, its copy and, once the walk is
// over, its receivables. Without a preview (a real save) every call does nothing.
#include "generation/PreviaGravacao.h"
#include "platform/data/ClientDataSet.h"

#include <string>

namespace fat::generation {

class RegistroPrevia {
public:
    explicit RegistroPrevia(PreviaGravacao* previa) : previa_(previa) {}

    // The invoice on the current row of the pending list, with the branch its copy goes under.
    void Nota(const data::ClientDataSet& gera, int filialCopia);
    void Decidir(DecisaoNota decisao, std::string motivo = {});
    // The copy on the current row of the copy buffer belongs to the current invoice.
    void Copia(const data::ClientDataSet& copias);
    // Hands each receivable row of the buffer to its invoice, by copy branch, number and series;
    // the buffer is back on its row afterwards.
    void Duplicatas(data::ClientDataSet& duplicatas);

private:
    PreviaGravacao* previa_;
};

} // namespace fat::generation
