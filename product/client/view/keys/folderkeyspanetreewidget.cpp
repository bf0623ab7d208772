#include "folderkeyspanetreewidget.h"

#include "heldkeytree_p.h"

#include "core/proxy/folderkeyreader.h"
#include "gui/linguist.h"

namespace {

struct FolderKeysTraits
{
    using Key = qelt::data::FolderKey;
    using Reader = FolderKeyReader;
    static constexpr int ColumnCount = 7;
    static constexpr int ActiveColumn = 2;

    static const keytreeitems::Kinds& kinds() { return keytreeitems::folderKinds(); }

    // Folder, Hours, Region, Duration, Expiration.
    static QStringList columnTexts(const Key& key)
    {
        const FolderKeyReader reader(key);
        return {QString::fromStdString(reader.folderName()),
            QString::fromStdString(reader.activeHoursDisplay()),
            QString::fromStdString(reader.activeRegion()),
            QString::fromStdString(reader.sessionDurationDisplay()),
            QString::fromStdString(reader.expirationDateDisplay())};
    }
};

} // namespace

FolderKeysPaneTreeWidget::FolderKeysPaneTreeWidget(QWidget* parent)
    : AbstractPaneTreeWidget(parent)
{
    setHeaderLabels({Linguist::tr("Owner"), Linguist::tr("Folder"), Linguist::tr("Active"),
        Linguist::tr("Hours"), Linguist::tr("Region"), Linguist::tr("Duration"), Linguist::tr("Expiration")});
    setAlternatingRowColors(true);
    connect(this, &QTreeWidget::itemExpanded, this, &FolderKeysPaneTreeWidget::resizeColumnsToContents);
    connect(this, &QTreeWidget::itemCollapsed, this, &FolderKeysPaneTreeWidget::resizeColumnsToContents);
}

FolderKeysPaneTreeWidget::~FolderKeysPaneTreeWidget() = default;

void FolderKeysPaneTreeWidget::addFolderKey(const qelt::data::FolderKey& folderKey)
{
    heldkeytree::add<FolderKeysTraits>(this, folderKey);
}

void FolderKeysPaneTreeWidget::resizeColumnsToContents()
{
    for (int column = 0; column < FolderKeysTraits::ColumnCount; ++column)
        resizeColumnToContents(column);
}

void FolderKeysPaneTreeWidget::viewPermissionsToggled(bool view)
{
    keytreeitems::toggleGroups(this, view, 0, FolderKeyPermissionsItem, HeldKeyItemKindRole);
}

void FolderKeysPaneTreeWidget::viewDaysToggled(bool view)
{
    keytreeitems::toggleGroups(
        this, view, FolderKeysTraits::ActiveColumn, FolderKeyDaysItem, HeldKeyItemKindRole);
}

void FolderKeysPaneTreeWidget::viewMonthsToggled(bool view)
{
    keytreeitems::toggleGroups(
        this, view, FolderKeysTraits::ActiveColumn, FolderKeyMonthsItem, HeldKeyItemKindRole);
}
