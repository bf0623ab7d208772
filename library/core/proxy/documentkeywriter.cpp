/*
 * Passes the borrowed key to KeyWriter and writes through it, so the key must outlive the writer;
 * construction itself leaves the key's fields as they were.
 */
#include "documentkeywriter.h"

#include "documentkeyreader.h"

#include "documentkey3.pb.h"

DocumentKeyWriter::DocumentKeyWriter(qelt::data::DocumentKey& key, DocumentKeyProxy::Initialization)
    : KeyWriter(key)
{ }

DocumentKeyWriter::~DocumentKeyWriter() = default;

DocumentKeyWriter& DocumentKeyWriter::operator=(const DocumentKeyReader& reader)
{
    assign(reader);
    return *this;
}

void DocumentKeyWriter::setDocumentRevision(const std::string& revision)
{
    record().set_document_key_document_revision(revision);
}
