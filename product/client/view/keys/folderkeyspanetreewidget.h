#pragma once

#include "heldkeyspanetreewidget.h"

#include "folderkey3.pb.h"

// The list of the folder keys the user holds, the twin of the document key list: one read-only
// row per key with its owner, folder, status, hours, region, duration and expiration, and the
// Permissions, Days and Months groups below it. Each row keeps its key under HeldKeyRole.
class FolderKeysPaneTreeWidget : public HeldKeysPaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeysPaneTreeWidget)

public:
    explicit FolderKeysPaneTreeWidget(QWidget* parent);
    ~FolderKeysPaneTreeWidget() override;

public slots:
    void addFolderKey(const qelt::data::FolderKey& folderKey);
};
