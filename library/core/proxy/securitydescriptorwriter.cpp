/*
 * Writes one of two sets of defaults into the caller's descriptor, entirely in the constructor:
 * first the seven fields that both sets share, then the active word, the permissions and the
 * expiration date that tell them apart.
 */
#include "securitydescriptorwriter.h"

#include "database/lib/dbtimestamp.h"

#include "securitydescriptor3.pb.h"

namespace {

// 0xFFFF: bits 0 to 15, switched on, all twelve months, Sunday, Monday and Tuesday.
const int GrantedWord = 0xFFFF;

} // namespace

SecurityDescriptorWriter::SecurityDescriptorWriter(
    qelt::data::SecurityDescriptor& descriptor, SecurityDescriptorProxy::Initialization initialization)
    : m_descriptor(descriptor)
{
    // The descriptor keeps what it has, unset fields included.
    if (initialization == InitializeNone)
        return;

    m_descriptor.set_active_region(std::string());
    m_descriptor.set_active_from("00:00:00");
    m_descriptor.set_active_to("00:00:00");
    // Setting 0 still marks the field as present, which the has_ tests of KeyDescriptor tell apart
    // from an unset field.
    m_descriptor.set_audits(0);
    m_descriptor.set_password(std::string());
    m_descriptor.set_session_duration(0);
    m_descriptor.set_expiration_action(0);

    if (initialization == InitializeGranted) {
        m_descriptor.set_active(GrantedWord);
        m_descriptor.set_permissions(GrantedWord);
        m_descriptor.set_expiration_date(DbTimestamp(std::string(DbTimestamp::m_MaxTimestamp)).toDbString());
    } else if (initialization == InitializeDenied) {
        m_descriptor.set_active(0);
        m_descriptor.set_permissions(0);
        m_descriptor.set_expiration_date(DbTimestamp(std::string(DbTimestamp::m_MinTimestamp)).toDbString());
    }
}

SecurityDescriptorWriter::~SecurityDescriptorWriter() = default;
