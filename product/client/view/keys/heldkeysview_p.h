#pragma once

// What the two held-key list windows share: the direct exchange that lists the keys and the
// item flags that leave only the key rows selectable. Private to the two windows.

#include "network/messagedispatcher.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <string>

namespace heldkeysview {

// One blocking exchange; true when the reply came back and parsed, whatever its error pair.
template <typename Request, typename Reply>
bool select(int majorOpcode, int minorOpcode, const Request& request, Reply& reply)
{
    std::string payload;
    if (!request.SerializeToString(&payload))
        return false;
    MessageDispatcher dispatcher(majorOpcode, minorOpcode, payload);
    return dispatcher.dispatch() && reply.ParseFromString(dispatcher.getReply());
}

inline void setItemFlags(QTreeWidget* tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setFlags((*it)->parent() ? Qt::ItemIsEnabled : Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

} // namespace heldkeysview
