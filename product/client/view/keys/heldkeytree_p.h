#pragma once

// The rows of the held-key lists: HeldKeysPaneTreeWidget::addKey, a template over the key and
// its reader, so that the document and folder lists build their rows alike. Private to the
// two lists.

#include "heldkeyspanetreewidget.h"
#include "keytreeitemdata.h"
#include "keytreeitems_p.h"

#include "gui/itemicons.h"
#include "gui/utils.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVariant>

#include <string>

template <typename Reader, typename Key>
void HeldKeysPaneTreeWidget::addKey(
    const Key& key, const std::string& objectName, const QStringList& objectTexts)
{
    const Reader reader(key);
    // Built before it joins the list, so that the list sees one new row instead of thirty.
    auto* item = new QTreeWidgetItem();
    utils::SetShownText(item, 0, reader.ownerDisplayNameAlphabetical());
    utils::SetShownText(item, 1, objectName);
    // Shared by every row: an icon of its own would decode the image again for each key.
    item->setIcon(0, itemicons::icon(QStringLiteral(":icons/32x32/key.png")));
    item->setData(0, HeldKeyItemKindRole, 0);
    item->setData(0, HeldKeyRole, QVariant::fromValue(key));
    for (int i = 0; i < objectTexts.size(); ++i)
        item->setText(2 + i, objectTexts.at(i));
    int column = m_activeColumn;
    for (const std::string& text : {reader.activeHoursDisplay(), reader.activeRegion(),
             reader.sessionDurationDisplay(), reader.expirationDateDisplay()})
        item->setText(++column, QString::fromStdString(text));
    item->setData(m_activeColumn, HeldKeyItemKindRole, 1);
    item->setCheckState(m_activeColumn, keytreeitems::checkState(reader.active(typename Reader::Active(0))));
    keytreeitems::buildGroups(item, reader, m_kinds, HeldKeyItemKindRole, m_activeColumn, Qt::ItemIsEnabled);
    // Only the key rows are selectable; the groups and their boxes below them show the key's terms
    // and take no click.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    for (int group = 0; group < item->childCount(); ++group)
        item->child(group)->setFlags(Qt::ItemIsEnabled);
    addTopLevelItem(item);
    m_fit.request(indexFromItem(item));
}
