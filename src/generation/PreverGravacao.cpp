// The preview of a save. Until the save can run its walk in a transaction that is always rolled
// back, there is nothing to show: the preview says so instead of guessing.
#include "datamodule/TDM.h"
#include "generation/PreviaGravacao.h"

#include "platform/core/Errors.h"
#include "platform/core/Win1252.h"

namespace fat {

generation::PreviaGravacao TDM::PreverGravacao() { throw Error(Win1252("Prévia indisponível.")); }

} // namespace fat
