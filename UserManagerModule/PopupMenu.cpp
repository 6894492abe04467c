#include "UserManagerModule/PopupMenu.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QPoint>
#include <QPointer>

namespace PopupMenu {

namespace {
Hook &hookSlot()
{
    static Hook hook;
    return hook;
}
} // namespace

void setHook(Hook hook)
{
    hookSlot() = std::move(hook);
}

QAction *run(QMenu *menu, const QPoint &globalPos)
{
    if (!menu)
        return nullptr;
    const Hook &hook = hookSlot();
    if (!hook)
        return menu->exec(globalPos);

    QPointer<QAction> chosen = hook(*menu);
    if (!chosen || !chosen->isEnabled())
        return nullptr;
    // As a click in the menu would: the action fires, then the menus holding it report it.
    QList<QPointer<QMenu>> holders;
    for (QWidget *w : chosen->associatedWidgets())
        if (auto *menuHolding = qobject_cast<QMenu *>(w))
            holders.append(menuHolding);
    chosen->trigger();
    for (const QPointer<QMenu> &holder : holders)
        if (holder && chosen)
            emit holder->triggered(chosen.data());
    return chosen.data();
}

} // namespace PopupMenu
