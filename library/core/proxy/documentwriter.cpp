/*
 * Fills a caller's document in place during construction, the plain fields first and then the
 * security descriptor through its own writer, so the object has no further work afterwards.
 */
#include "documentwriter.h"

#include "securitydescriptorwriter.h"

#include "database/lib/dbid.h"
#include "database/lib/dbtimestamp.h"

#include "document3.pb.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

DocumentWriter::DocumentWriter(qelt::data::Document& document, DocumentProxy::Initialization initialization)
    : m_document(document)
{
    // Returns before mutable_document_security_descriptor(), which would by itself create the
    // descriptor and make it count as present.
    if (initialization == InitializeNone)
        return;

    // The clock is read once, so the creation and modification dates of a new document are exactly
    // equal.
    const DbTimestamp now(boost::posix_time::microsec_clock::universal_time());
    auto* descriptor = m_document.mutable_document_security_descriptor();

    m_document.set_document_id(DbId::m_NullId);
    m_document.set_document_user_id(DbId::m_NullId);
    m_document.set_document_folder_id(DbId::m_NullId);
    m_document.set_document_name(std::string());
    m_document.set_document_description(std::string());
    m_document.set_document_properties(0);
    m_document.set_document_creation_date(now.toDbString());
    m_document.set_document_modification_date(now.toDbString());
    m_document.set_document_body(std::string());
    m_document.set_document_body_format(0);

    // The constructor of the descriptor's writer does the filling; the local object is not used
    // again.
    if (initialization == InitializeDenied) {
        SecurityDescriptorWriter fill(*descriptor, SecurityDescriptorProxy::InitializeDenied);
    } else if (initialization == InitializeGranted) {
        SecurityDescriptorWriter fill(*descriptor, SecurityDescriptorProxy::InitializeGranted);
    }
}

DocumentWriter::~DocumentWriter() = default;
