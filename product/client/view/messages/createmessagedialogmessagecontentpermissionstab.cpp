#include "createmessagedialogmessagecontentpermissionstab.h"

#include <QtGlobal>

#define CONTENT_PERMISSION(name) QT_TRANSLATE_NOOP("CreateMessageDialogMessageContentPermissionsTab", name)

// View and search start ticked. Whatever the read-only box says, clearing it again does not bring
// back what it took away: the contents may then be viewed and nothing more.
CreateMessageDialogMessageContentPermissionsTab::CreateMessageDialogMessageContentPermissionsTab(
    qelt::data::Message* message, QWidget* parent)
    : MessagePermissionsTab(message, "CreateMessageDialogMessageContentPermissionsTab",
        {
            // bit, name, ticked at first, when read-only, when no longer read-only
            {MessageProxy::PermissionView, CONTENT_PERMISSION("PermissionViewMessageContents"), true, true,
                true},
            {MessageProxy::PermissionCopyToClipboard,
                CONTENT_PERMISSION("PermissionCopyMessageContentsToClipboard"), false, false, false},
            {MessageProxy::PermissionExportText,
                CONTENT_PERMISSION("PermissionExportMessageContentsToTextFile"), false, false, false},
            {MessageProxy::PermissionExportPdf,
                CONTENT_PERMISSION("PermissionExportMessageContentsToPdfFile"), false, false, false},
            {MessageProxy::PermissionPrint, CONTENT_PERMISSION("PermissionPrintMessageContents"), false,
                false, false},
            {MessageProxy::PermissionSearch, CONTENT_PERMISSION("PermissionSearchMessageContents"), true,
                false, false},
        },
        parent)
{ }

CreateMessageDialogMessageContentPermissionsTab::~CreateMessageDialogMessageContentPermissionsTab() = default;
