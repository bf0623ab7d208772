#include "securitydescriptorproxy.h"

#include "securitydescriptor3.pb.h"

SecurityDescriptorProxy::~SecurityDescriptorProxy() = default;

// Unset fields read as their defaults through the generated getters, so comparing the getters
// compares "unset" equal to 0 and to the empty text.
bool operator==(const qelt::data::SecurityDescriptor& lhs, const qelt::data::SecurityDescriptor& rhs)
{
    return lhs.active() == rhs.active() && lhs.active_region() == rhs.active_region()
        && lhs.active_from() == rhs.active_from() && lhs.active_to() == rhs.active_to()
        && lhs.audits() == rhs.audits() && lhs.password() == rhs.password()
        && lhs.permissions() == rhs.permissions() && lhs.session_duration() == rhs.session_duration()
        && lhs.expiration_date() == rhs.expiration_date()
        && lhs.expiration_action() == rhs.expiration_action();
}

bool operator!=(const qelt::data::SecurityDescriptor& lhs, const qelt::data::SecurityDescriptor& rhs)
{
    return !(lhs == rhs);
}
