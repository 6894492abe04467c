#ifndef POPUPMENU_H
#define POPUPMENU_H

#include <functional>

class QAction;
class QMenu;
class QPoint;

// Runs the patient manager's context menus. A hook, when installed, answers in place of the user
// without a nested event loop: it sees the filled menu and returns the chosen action (or none).
// Tests install one; the program installs none and the menu runs modally at the given point.
namespace PopupMenu {

using Hook = std::function<QAction *(QMenu &menu)>;
void setHook(Hook hook);

// Shows `menu` at `globalPos` and returns the chosen action, which has been triggered (the
// action's triggered() and the triggered(QAction*) of the menu holding it), or null.
QAction *run(QMenu *menu, const QPoint &globalPos);

} // namespace PopupMenu

#endif // POPUPMENU_H
