#include "documentkeyspanetreewidget.h"

#include "heldkeytree_p.h"

#include "core/proxy/documentkeyreader.h"
#include "database/lib/dbtimestamp.h"
#include "gui/linguist.h"

namespace {

struct DocumentKeysTraits
{
    using Key = qelt::data::DocumentKey;
    using Reader = DocumentKeyReader;
    static constexpr int ColumnCount = 8;
    static constexpr int ActiveColumn = 3;

    static const keytreeitems::Kinds& kinds() { return keytreeitems::documentKinds(); }

    // Document, Revision, Hours, Region, Duration, Expiration.
    static QStringList columnTexts(const Key& key)
    {
        const DocumentKeyReader reader(key);
        QString revision;
        if (!reader.documentRevision().empty()) {
            const DbTimestamp timestamp(reader.documentRevision());
            // Either marker, an unreadable text and a time the local clock cannot show are empty.
            if (timestamp.isValid() && !timestamp.isMinTimestamp() && !timestamp.isMaxTimestamp())
                revision = QString::fromStdString(
                    timestamp.toLocalStringOrEmpty(DbTimestamp::RfcForm, DbTimestamp::TimeZonePtr()));
        }
        return {QString::fromStdString(reader.documentName()), revision,
            QString::fromStdString(reader.activeHoursDisplay()),
            QString::fromStdString(reader.activeRegion()),
            QString::fromStdString(reader.sessionDurationDisplay()),
            QString::fromStdString(reader.expirationDateDisplay())};
    }
};

} // namespace

DocumentKeysPaneTreeWidget::DocumentKeysPaneTreeWidget(QWidget* parent)
    : AbstractPaneTreeWidget(parent)
{
    setHeaderLabels({Linguist::tr("Owner"), Linguist::tr("Document"), Linguist::tr("Revision"),
        Linguist::tr("Active"), Linguist::tr("Hours"), Linguist::tr("Region"), Linguist::tr("Duration"),
        Linguist::tr("Expiration")});
    setAlternatingRowColors(true);
    connect(this, &QTreeWidget::itemExpanded, this, &DocumentKeysPaneTreeWidget::resizeColumnsToContents);
    connect(this, &QTreeWidget::itemCollapsed, this, &DocumentKeysPaneTreeWidget::resizeColumnsToContents);
}

DocumentKeysPaneTreeWidget::~DocumentKeysPaneTreeWidget() = default;

void DocumentKeysPaneTreeWidget::addDocumentKey(const qelt::data::DocumentKey& documentKey)
{
    heldkeytree::add<DocumentKeysTraits>(this, documentKey);
}

void DocumentKeysPaneTreeWidget::resizeColumnsToContents()
{
    for (int column = 0; column < DocumentKeysTraits::ColumnCount; ++column)
        resizeColumnToContents(column);
}

void DocumentKeysPaneTreeWidget::viewPermissionsToggled(bool view)
{
    keytreeitems::toggleGroups(this, view, 0, DocumentKeyPermissionsItem, HeldKeyItemKindRole);
}

void DocumentKeysPaneTreeWidget::viewDaysToggled(bool view)
{
    keytreeitems::toggleGroups(
        this, view, DocumentKeysTraits::ActiveColumn, DocumentKeyDaysItem, HeldKeyItemKindRole);
}

void DocumentKeysPaneTreeWidget::viewMonthsToggled(bool view)
{
    keytreeitems::toggleGroups(
        this, view, DocumentKeysTraits::ActiveColumn, DocumentKeyMonthsItem, HeldKeyItemKindRole);
}
