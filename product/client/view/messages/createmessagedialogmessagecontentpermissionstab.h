#pragma once

#include "messagepermissionstab.h"

#include "core/proxy/messageproxy.h"

// The tab of the create-message dialog with what recipients may do with the contents: view,
// copy to the clipboard, export to a text or PDF file, print, search. Each box sets or clears its
// permission bit of the message at once; view and search start ticked. A read-only message may
// only be viewed.
class CreateMessageDialogMessageContentPermissionsTab : public MessagePermissionsTab
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateMessageDialogMessageContentPermissionsTab)

public:
    CreateMessageDialogMessageContentPermissionsTab(qelt::data::Message* message, QWidget* parent);
    ~CreateMessageDialogMessageContentPermissionsTab() override;

public slots:
    void permissionViewMessageContentsStateChanged(int state)
    {
        setPermission(MessageProxy::PermissionView, state);
    }
    void permissionCopyMessageContentsToClipboardStateChanged(int state)
    {
        setPermission(MessageProxy::PermissionCopyToClipboard, state);
    }
    void permissionExportMessageContentsToTextFileStateChanged(int state)
    {
        setPermission(MessageProxy::PermissionExportText, state);
    }
    void permissionExportMessageContentsToPdfFileStateChanged(int state)
    {
        setPermission(MessageProxy::PermissionExportPdf, state);
    }
    void permissionPrintMessageContentsStateChanged(int state)
    {
        setPermission(MessageProxy::PermissionPrint, state);
    }
    void permissionSearchMessageContentsStateChanged(int state)
    {
        setPermission(MessageProxy::PermissionSearch, state);
    }
};
