#pragma once
#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace fat::test {

// Walks the accessibility tree from a window's interface, as a screen reader does, and lists
// every visible control of the window (button, check box, edit box, date box, combo box, grid)
// that the walk does not reach, that has no name, or whose role does not say what it is.
// Empty when every control can be found and told apart.
std::vector<std::string> AccessibilityFaults(QWidget& window);

// The accessible names met on the walk from the window, in tree order.
std::vector<QString> AccessibleNames(QWidget& window);

} // namespace fat::test
