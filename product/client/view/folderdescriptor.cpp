/*
 * Sets every starting value explicitly, so that nothing the message held in these fields before
 * survives.
 */
#include "folderdescriptor_p.h"

#include "database/lib/dbtimestamp.h"

#include "securitydescriptor3.pb.h"

#include <string>

namespace folderdescriptor {

void initializeNew(qelt::data::SecurityDescriptor* descriptor)
{
    descriptor->set_active(1);
    descriptor->set_active_region(std::string());
    // Equal start and end times stand for the whole day, not for an empty span.
    descriptor->set_active_from("00:00:00");
    descriptor->set_active_to("00:00:00");
    descriptor->set_audits(0);
    descriptor->set_password(std::string());
    descriptor->set_permissions(0);
    descriptor->set_session_duration(0);
    descriptor->set_expiration_date(DbTimestamp::m_MaxTimestamp);
    descriptor->set_expiration_action(0);
}

} // namespace folderdescriptor
