#pragma once

#include "folderkeyproxy.h"
#include "keywriter_p.h"

namespace qelt::data {
class FolderKey;
}

class FolderKeyReader;

// Writes a borrowed folder key with the setters it shares with the document key writer
// (KeyWriter), without revisions. Dates are stored exactly as passed (callers pass the database
// text form).
class FolderKeyWriter : public KeyWriter<FolderKeyProxy, qelt::data::FolderKey>
{
public:
    explicit FolderKeyWriter(qelt::data::FolderKey& key);
    ~FolderKeyWriter() override;

    // Replaces the whole borrowed key by a copy of the reader's key.
    FolderKeyWriter& operator=(const FolderKeyReader& reader);

    void setFolderId(int id) { setObjectId(id); }
    void setFolderName(const std::string& name) { setObjectName(name); }

    using KeyWriter::setActive;
    // Only the folder key writer switches the key on or off (bit 0) by itself, keeping the month
    // and weekday bits.
    void setActive(bool value) { setActive(ActiveEnabled, value); }
    // A folder key's writer takes the whole expiration action value as an ExpirationAction.
    void setExpirationAction(FolderKeyProxy::ExpirationAction action) { setExpirationActionValue(action); }
};
