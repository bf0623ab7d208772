#pragma once

#include "documentproxy.h"

namespace qelt::data {
class Document;
}

// Borrows a document for reading and tells whether it is complete.
class DocumentReader : public DocumentProxy
{
public:
    explicit DocumentReader(const qelt::data::Document& document);
    ~DocumentReader() override;

    // Every field a stored document needs is present, in the document and in its descriptor;
    // the id, the passcode verifier, the password length and the system period are not required.
    // Only presence is tested.
    bool isValid() const;

private:
    const qelt::data::Document& m_document;
};
