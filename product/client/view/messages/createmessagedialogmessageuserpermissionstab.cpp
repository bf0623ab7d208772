#include "createmessagedialogmessageuserpermissionstab.h"

#include <QtGlobal>

#define USER_PERMISSION(name) QT_TRANSLATE_NOOP("CreateMessageDialogMessageUserPermissionsTab", name)

// Reply and reply to all start ticked and come back when the message stops being read-only;
// forwarding has to be allowed again by hand.
CreateMessageDialogMessageUserPermissionsTab::CreateMessageDialogMessageUserPermissionsTab(
    qelt::data::Message* message, QWidget* parent)
    : MessagePermissionsTab(message, "CreateMessageDialogMessageUserPermissionsTab",
        {
            // bit, name, ticked at first, when read-only, when no longer read-only
            {MessageProxy::PermissionReply, USER_PERMISSION("PermissionReply"), true, false, true},
            {MessageProxy::PermissionReplyAll, USER_PERMISSION("PermissionReplyAll"), true, false, true},
            {MessageProxy::PermissionForward, USER_PERMISSION("PermissionForward"), false, false, false},
        },
        parent)
{ }

CreateMessageDialogMessageUserPermissionsTab::~CreateMessageDialogMessageUserPermissionsTab() = default;
