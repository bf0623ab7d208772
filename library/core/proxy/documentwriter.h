#pragma once

#include "documentproxy.h"

namespace qelt::data {
class Document;
}

// Gives a borrowed new document its defaults: null ids, empty texts, properties and body format
// 0, both dates now (UTC, with microseconds), and the granted or denied descriptor. With
// InitializeNone nothing is written.
class DocumentWriter : public DocumentProxy
{
public:
    DocumentWriter(qelt::data::Document& document, DocumentProxy::Initialization initialization);
    ~DocumentWriter() override;

private:
    qelt::data::Document& m_document;
};
