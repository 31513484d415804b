#pragma once
#include "generation/PreviaGravacao.h"

#include <string>

namespace fat::generation {

// The decision's name as the preview shows and exports it (WIN1252, like every program text).
std::string TextoDecisao(DecisaoNota decisao);

} // namespace fat::generation
