/*
 * Tests a borrowed document for completeness in two steps, its own fields first and then those of
 * its security descriptor.
 */
#include "documentreader.h"

#include "document3.pb.h"

// Defined here for the writer as well, which shares this base class.
DocumentProxy::~DocumentProxy() = default;

// Only a reference is kept, so the document must outlive the reader.
DocumentReader::DocumentReader(const qelt::data::Document& document)
    : m_document(document)
{ }

DocumentReader::~DocumentReader() = default;

bool DocumentReader::isValid() const
{
    const auto& document = m_document;
    // A field explicitly set to 0 or to the empty text counts as present, so an empty body passes
    // while one never set fails.
    if (!(document.has_document_user_id() && document.has_document_folder_id() && document.has_document_name()
            && document.has_document_description() && document.has_document_properties()
            && document.has_document_creation_date() && document.has_document_modification_date()
            && document.has_document_body() && document.has_document_body_format()
            && document.has_document_security_descriptor()))
        return false;

    const auto& descriptor = document.document_security_descriptor();
    return descriptor.has_active() && descriptor.has_active_region() && descriptor.has_active_from()
        && descriptor.has_active_to() && descriptor.has_audits() && descriptor.has_permissions()
        && descriptor.has_session_duration() && descriptor.has_expiration_date()
        && descriptor.has_expiration_action();
}
