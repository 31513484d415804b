#pragma once
#include "generation/PreviaGravacao.h"
#include "platform/core/Amount.h"

#include <array>
#include <cstddef>

namespace fat::generation {

// Every decision, in the order the preview lists its totals.
inline constexpr std::array<DecisaoNota, 7> TodasDecisoes = {
    DecisaoNota::Gerada,      DecisaoNota::SoCarimbo, DecisaoNota::Baixada,       DecisaoNota::JaGerada,
    DecisaoNota::NaoElegivel, DecisaoNota::Recusada,  DecisaoNota::SemDuplicatas,
};

// The sums below the preview's list.
struct TotaisPrevia {
    int Notas = 0;
    std::array<int, TodasDecisoes.size()> NotasPorDecisao{}; // indexed by the enum's value
    int Duplicatas = 0;
    Amount ValorDuplicatas;
    int Copias = 0;
    Amount ValorCopias;

    int NotasCom(DecisaoNota decisao) const { return NotasPorDecisao[static_cast<std::size_t>(decisao)]; }
};

TotaisPrevia Totalizar(const PreviaGravacao& previa);

} // namespace fat::generation
