#pragma once

#include "documentkeyproxy.h"
#include "keywriter_p.h"

#include <string>

namespace qelt::data {
class DocumentKey;
}

class DocumentKeyReader;

// Writes a borrowed document key with the setters it shares with the folder key writer
// (KeyWriter). Dates are stored as the database text of the timestamp read from the text
// passed; an invalid text is a broken precondition and stores the empty text.
class DocumentKeyWriter : public KeyWriter<DocumentKeyProxy, qelt::data::DocumentKey>
{
public:
    // The initialization value is accepted and ignored: nothing is preset.
    DocumentKeyWriter(qelt::data::DocumentKey& key, DocumentKeyProxy::Initialization initialization);
    ~DocumentKeyWriter() override;

    // Replaces the whole borrowed key by a copy of the reader's key.
    DocumentKeyWriter& operator=(const DocumentKeyReader& reader);

    void setDocumentId(int id) { setObjectId(id); }
    // Stores the name in the key's document, as the folder key writer does for its folder.
    void setDocumentName(const std::string& name) { setObjectName(name); }
    // Only a document key lends a fixed revision. Stored unchanged: database text, or the
    // maximum marker for the current revision.
    void setDocumentRevision(const std::string& revision);
    // A document key's writer takes the expiration action as an Action.
    void setExpirationAction(DocumentKeyProxy::Action action) { setExpirationActionValue(action); }
};
