#include "support_ui/AccessibilityAudit.h"

#include "platform/ui/DateBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QWidget>

#include <functional>

namespace fat::test {
namespace {

// Tables expose a cell per row and column; a few levels below the window are enough to meet
// every control, and the limit keeps a large grid from making the walk long.
constexpr int MaxDepth = 12;
constexpr int MaxChildren = 400;

void Walk(QAccessibleInterface* iface, int depth, const std::function<void(QAccessibleInterface*)>& visit) {
    if (!iface || !iface->isValid() || depth > MaxDepth) return;
    visit(iface);
    const int count = std::min(iface->childCount(), MaxChildren);
    for (int i = 0; i < count; ++i) Walk(iface->child(i), depth + 1, visit);
}

// The roles a control of each kind may carry; empty when the widget is none of the kinds.
QList<QAccessible::Role> ExpectedRoles(const QWidget& w) {
    if (qobject_cast<const ui::DateBox*>(&w)) return {QAccessible::Grouping};
    if (qobject_cast<const QCheckBox*>(&w)) return {QAccessible::CheckBox};
    if (qobject_cast<const QAbstractButton*>(&w)) return {QAccessible::Button, QAccessible::ButtonMenu};
    if (qobject_cast<const QLineEdit*>(&w)) return {QAccessible::EditableText};
    if (qobject_cast<const QComboBox*>(&w)) return {QAccessible::ComboBox};
    if (qobject_cast<const QAbstractItemView*>(&w)) return {QAccessible::Table, QAccessible::Tree, QAccessible::List};
    return {};
}

std::string Describe(const QWidget& w) {
    const QString name = w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
    return name.toStdString();
}

} // namespace

std::vector<std::string> AccessibilityFaults(QWidget& window) {
    QSet<QObject*> reached;
    QHash<QObject*, QAccessibleInterface*> interfaces;
    Walk(QAccessible::queryAccessibleInterface(&window), 0, [&](QAccessibleInterface* iface) {
        if (QObject* o = iface->object()) {
            reached.insert(o);
            interfaces.insert(o, iface);
        }
    });
    std::vector<std::string> faults;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const QList<QAccessible::Role> roles = ExpectedRoles(*w);
        // A grid's title row is reached as the grid's header cells; popups are windows of their own.
        if (roles.isEmpty() || qobject_cast<QHeaderView*>(w) || !w->isVisibleTo(&window) ||
            (w->isWindow() || !window.isAncestorOf(w)))
            continue;
        if (!reached.contains(w)) {
            faults.push_back(Describe(*w) + ": not reachable from the window");
            continue;
        }
        QAccessibleInterface* iface = interfaces.value(w);
        if (iface->text(QAccessible::Name).trimmed().isEmpty()) faults.push_back(Describe(*w) + ": no name");
        if (!roles.contains(iface->role()))
            faults.push_back(Describe(*w) + ": role " + std::to_string(static_cast<int>(iface->role())));
    }
    return faults;
}

std::vector<QString> AccessibleNames(QWidget& window) {
    std::vector<QString> names;
    Walk(QAccessible::queryAccessibleInterface(&window), 0,
         [&](QAccessibleInterface* iface) { names.push_back(iface->text(QAccessible::Name)); });
    return names;
}

} // namespace fat::test
