#include "actionavailability.h"

#include <QAction>
#include <QActionGroup>

QActionGroup* actionavailability::group(QObject* owner, std::initializer_list<QAction*> actions)
{
    auto* group = new QActionGroup(owner);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    group->setEnabled(false);
    for (QAction* action : actions) {
        // Joining a group sets no state of the action's own: it is set again, so that the group
        // restores it once it is enabled.
        const bool permitted = action->isEnabled();
        group->addAction(action);
        action->setEnabled(permitted);
    }
    return group;
}
