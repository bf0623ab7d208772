#pragma once

// The root of the message's reader and writer.
class MessageProxy
{
public:
    // Bits of the permission word of a message's descriptor: what its recipients may do. The
    // underlying type is int, so any index can be passed and is checked at run time.
    enum Permission : int {
        PermissionView = 0,
        PermissionCopyToClipboard = 3,
        PermissionExportText = 4,
        PermissionExportPdf = 5,
        PermissionPrint = 6,
        PermissionSearch = 7,
        PermissionReply = 8,
        PermissionReplyAll = 9,
        PermissionForward = 10,
    };

    // The value stored as the body format; the body is always HTML.
    enum TextFormat : int {
        TextFormatHtml = 0,
    };

    virtual ~MessageProxy();
};
