/*
 * Registrar queues refusal texts in order; Mostrar swaps the whole list out before opening any
 * box, so texts registered meanwhile wait for the next call.
 */
#include "generation/RecusasGravacao.h"

#include "platform/core/UserMessages.h"

#include <utility>

namespace fat::generation {

void RecusasGravacao::Registrar(std::string texto) { textos_.push_back(std::move(texto)); }

void RecusasGravacao::Mostrar() {
    const std::vector<std::string> textos = std::exchange(textos_, {});
    for (const auto& texto : textos) ShowMessageBox(MessageIcon::Error, texto);
}

} // namespace fat::generation
