#pragma once
#include <functional>

namespace fat {

struct TAplicacao;

// Ends the program as closing the main window does, without waiting for the user: a load that
// is running stops first (at its next invoice), a modal dialog or message box is left, then the
// main window closes and the message loop ends with code 0. A save runs to its end (or rolls
// back) before this is ever reached: it does not give the event loop a turn.
void Encerrar(TAplicacao& aplicacao);

// The program after its application object exists: the message boxes, the database chooser, the
// start-up, the termination signals (once the connection exists), the main window maximised and
// the message loop; then the data module and the windows go. Returns the loop's exit code.
// `aoMostrar` runs once the main window is shown (tools and tests drive the program from there).
int ExecutarPrograma(const std::function<void(TAplicacao&)>& aoMostrar = {});

} // namespace fat
