#pragma once

namespace fat::ui {

// The program was asked to end (a termination signal). From then on nothing may wait for the
// user: a running load stops at its next invoice and message boxes are no longer shown.
void PedirEncerramento();
bool EncerramentoPedido();
// Forgets the request (tests that go on in the same process).
void RetirarPedidoEncerramento();

} // namespace fat::ui
