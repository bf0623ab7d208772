#pragma once

#include "folderkeyproxy.h"
#include "keyreader_p.h"

#include <string>

namespace qelt::data {
class FolderKey;
}

// Reads a borrowed folder key with the accessors, unset rules, display names and texts that it
// shares with the document key reader (KeyReader), without revisions. A folder key counts
// permission bits 0 to 6, and shows its expiration date in the RFC form (no fraction of a
// second).
class FolderKeyReader : public KeyReader<FolderKeyProxy, qelt::data::FolderKey>
{
public:
    using KeyReader::KeyReader;

    int folderId() const { return objectId(); }
    std::string folderName() const { return objectName(); }

    friend bool operator==(const FolderKeyReader& lhs, const FolderKeyReader& rhs);
};

// Two keys as the reader sees them: folder, holder, description, folder name, active bits 0 to
// 19, hours and region, duration, expiry, passcode and permission bits 0 to 6.
bool operator==(const FolderKeyReader& lhs, const FolderKeyReader& rhs);
bool operator!=(const FolderKeyReader& lhs, const FolderKeyReader& rhs);
