#pragma once

#include "documentkeyproxy.h"
#include "keyreader_p.h"

#include <string>

namespace qelt::data {
class DocumentKey;
}

// Reads a borrowed document key in the client's units and text forms: ids, the holder's and the
// owner's names, the descriptor's bits, hours, duration and dates, and the display texts of the
// keyrings and key lists (all of them shared with the folder key reader, in KeyReader). An unset
// field (or sub-record) reads as the null id, 0, the empty text or false. A document key counts
// permission bits 0 to 11 and shows its dates with any fraction of a second.
class DocumentKeyReader : public KeyReader<DocumentKeyProxy, qelt::data::DocumentKey>
{
public:
    using KeyReader::KeyReader;

    int documentId() const { return objectId(); }
    std::string documentName() const { return objectName(); }

    // Only a document key lends its object at a fixed revision; a folder has none.
    std::string documentRevision() const;
    // A revision is set and it is not the maximum marker (the current revision).
    bool documentRevisionValid() const;
    // The fixed revision on the machine's local clock (RFC form and display form); empty for the
    // current revision.
    std::string documentRevisionDisplay() const;
    std::string documentRevisionToolTip() const;

    friend bool operator==(const DocumentKeyReader& lhs, const DocumentKeyReader& rhs);
};

// A time of day "hh:mm:ss" in the 12-hour form "%I:%M %p" (13:30:00 gives 01:30 PM). A text
// that does not parse is reported as a broken precondition and gives "not-a-date-time".
std::string GetFormattedTime(const std::string& time);

// Two keys as the reader sees them: document, holder, description, document name, active bits
// 0 to 19, hours and region, duration, expiry, passcode, permission bits 0 to 11 and revision.
// The owner, properties, creation date, audits and expiration action take no part.
bool operator==(const DocumentKeyReader& lhs, const DocumentKeyReader& rhs);
bool operator!=(const DocumentKeyReader& lhs, const DocumentKeyReader& rhs);
