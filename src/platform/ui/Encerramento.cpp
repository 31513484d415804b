#include "platform/ui/Encerramento.h"

namespace fat::ui {
namespace {

bool pedido = false; // main thread only, like every window

} // namespace

void PedirEncerramento() { pedido = true; }
bool EncerramentoPedido() { return pedido; }
void RetirarPedidoEncerramento() { pedido = false; }

} // namespace fat::ui
