#pragma once

#include "keyproxy_p.h"

// The root of the folder key's reader and writer. Besides the bits every key names (KeyProxy),
// it names the permission bits a folder key uses and the whole expiration action value its
// writer takes.
class FolderKeyProxy : public KeyProxy<FolderKeyProxy>
{
public:
    // Bits of the descriptor's permission word, as a folder key uses them (it counts bits 0 to 6).
    enum Permission : int {
        PermissionView = 0,
        PermissionSearch = 6,
    };

    // A whole expiration action value, for the writer; the client writes 0 only.
    enum ExpirationAction : int {};

    virtual ~FolderKeyProxy();
};
