/*
 * Maps each preview decision to its display name, built through Win1252 like the program's other
 * texts. A value outside the enumeration throws an Error that carries its number, instead of
 * returning an empty text.
 */
#include "generation/TextoDecisao.h"

#include "platform/core/Errors.h"
#include "platform/core/Win1252.h"

namespace fat::generation {

std::string TextoDecisao(DecisaoNota decisao) {
    switch (decisao) {
    case DecisaoNota::Baixada: return Win1252("Baixada (só carimbo)");
    case DecisaoNota::JaGerada: return Win1252("Já gerada");
    case DecisaoNota::NaoElegivel: return Win1252("Não elegível");
    case DecisaoNota::Recusada: return Win1252("Recusada");
    case DecisaoNota::SoCarimbo: return Win1252("Só carimbo");
    case DecisaoNota::SemDuplicatas: return Win1252("Sem duplicatas");
    case DecisaoNota::Gerada: return Win1252("Gerada");
    }
    throw Error(Win1252("Decisão de gravação desconhecida: ") + std::to_string(static_cast<int>(decisao)));
}

} // namespace fat::generation
