#pragma once

#include "messagepermissionstab.h"

#include "core/proxy/messageproxy.h"

// The tab of the create-message dialog with what recipients may answer: reply, reply to all,
// forward to others. Each box sets or clears its permission bit of the message at once; reply and
// reply to all start ticked. A read-only message may not be answered at all.
class CreateMessageDialogMessageUserPermissionsTab : public MessagePermissionsTab
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateMessageDialogMessageUserPermissionsTab)

public:
    CreateMessageDialogMessageUserPermissionsTab(qelt::data::Message* message, QWidget* parent);
    ~CreateMessageDialogMessageUserPermissionsTab() override;

public slots:
    void permissionReplyStateChanged(int state) { setPermission(MessageProxy::PermissionReply, state); }
    void permissionReplyToAllStateChanged(int state)
    {
        setPermission(MessageProxy::PermissionReplyAll, state);
    }
    void permissionForwardToOthersStateChanged(int state)
    {
        setPermission(MessageProxy::PermissionForward, state);
    }
};
