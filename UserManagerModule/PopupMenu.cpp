#include "UserManagerModule/PopupMenu.h"

#include <QAction>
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
    // As a click in the menu would; a menu reports the triggered actions it holds on its own.
    chosen->trigger();
    return chosen.data();
}

} // namespace PopupMenu
