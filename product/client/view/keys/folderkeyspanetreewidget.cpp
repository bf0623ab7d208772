#include "folderkeyspanetreewidget.h"

#include "heldkeytree_p.h"

#include "core/proxy/folderkeyreader.h"

// Folder keys have no revision: the Active box and the Days and Months groups stand in column 2.
FolderKeysPaneTreeWidget::FolderKeysPaneTreeWidget(QWidget* parent)
    : HeldKeysPaneTreeWidget(parent,
        {"Owner", "Folder", "Active", "Hours", "Region", "Duration", "Expiration"}, 2,
        keytreeitems::folderKinds())
{ }

FolderKeysPaneTreeWidget::~FolderKeysPaneTreeWidget() = default;

void FolderKeysPaneTreeWidget::addFolderKey(const qelt::data::FolderKey& folderKey)
{
    addKey<FolderKeyReader>(folderKey, FolderKeyReader(folderKey).folderName());
}
