#pragma once

#include "securitydescriptor3.pb.h"

namespace talvessa::test {

// Terms that never stand in the way: switched on every month, weekday and hour, expiring never,
// granting the permissions, with the given session duration in seconds (0: none).
inline qelt::data::SecurityDescriptor openDescriptor(int permissions, int sessionDuration = 0)
{
    qelt::data::SecurityDescriptor descriptor;
    descriptor.set_active(0xFFFFF); // switched on, every month and weekday
    descriptor.set_active_from("00:00:00");
    descriptor.set_active_to("00:00:00");
    descriptor.set_permissions(permissions);
    descriptor.set_session_duration(sessionDuration);
    descriptor.set_expiration_date("9999-12-31 00:00:00");
    return descriptor;
}

// The same terms as a key is stored with: besides, no region and no passcode.
inline qelt::data::SecurityDescriptor keyTerms(int permissions, int sessionDuration = 0)
{
    qelt::data::SecurityDescriptor terms = openDescriptor(permissions, sessionDuration);
    terms.set_active_region("");
    terms.set_password("");
    return terms;
}

} // namespace talvessa::test
