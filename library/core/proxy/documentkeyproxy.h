#pragma once

#include "keyproxy_p.h"

// The root of the document key's reader and writer. Besides the bits every key names
// (KeyProxy), it names the permission bits a document key uses and the initialization values
// its writer accepts. Its writer takes an Action as the whole expiration action value (the
// client writes 0).
class DocumentKeyProxy : public KeyProxy<DocumentKeyProxy>
{
public:
    // Bits of the descriptor's permission word, as a document key uses them.
    enum Permission : int {
        PermissionView = 0,
        PermissionUpdate = 1,
        PermissionSearch = 6,
        PermissionCopyFromClipboard = 7,
        PermissionCopyToClipboard = 8,
        PermissionExportText = 9,
        PermissionExportPdf = 10,
        PermissionPrint = 11,
    };

    enum Initialization : int {
        InitializeNone = 0,
        InitializeGranted = 1,
        InitializeDenied = 2,
    };

    virtual ~DocumentKeyProxy();
};
