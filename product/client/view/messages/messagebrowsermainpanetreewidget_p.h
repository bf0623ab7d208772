#pragma once

// What the files of the message list share: the list itself (messagebrowsermainpanetreewidget.cpp),
// its rows (_rows.cpp), the slices a listing goes in by (_slices.cpp), the reading of its To names
// (_names.cpp) and its drag and drop (_drag.cpp). Private to those files.

#include "messagebrowsermainpanetreewidget.h"

#include "gui/itemdata.h"

#include "message3.pb.h"

#include <QFont>
#include <QTreeWidgetItem>
#include <QVariant>

#include <optional>

namespace messagelist {

// The message an item holds under the role; none when it holds none.
inline std::optional<qelt::data::Message> messageOf(const QTreeWidgetItem* item, int role)
{
    if (!item)
        return std::nullopt;
    return recordCopyIn<qelt::data::Message>(item->data(0, role));
}

// Whether the item data holds a message.
inline bool holdsMessage(const QVariant& value)
{
    return value.canConvert<qelt::data::Message>();
}

// The permissions word of the message's descriptor; 0 without one.
inline int permissionsOf(const qelt::data::Message& message)
{
    return message.has_message_security_descriptor() ? message.message_security_descriptor().permissions()
                                                     : 0;
}

// The ItemKind of an item of the list; none for an item without one.
inline std::optional<int> kindOf(const QTreeWidgetItem* item)
{
    const QVariant value = item->data(0, MessageBrowserMainPaneTreeWidget::MessageItemKindRole);
    if (value.metaType().id() != QMetaType::Int)
        return std::nullopt;
    return value.toInt();
}

// Sets the weight of the item's font in the column.
inline void setWeight(QTreeWidgetItem* item, int column, QFont::Weight weight)
{
    QFont font = item->font(column);
    font.setWeight(weight);
    item->setFont(column, font);
}

} // namespace messagelist
