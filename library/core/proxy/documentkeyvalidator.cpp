/*
 * Adds the document key's own condition to the shared key checks: without permission bit 0,
 * ViewDenied joins whatever flags the base constructor set.
 */
#include "documentkeyvalidator.h"

DocumentKeyValidator::DocumentKeyValidator(const qelt::data::DocumentKey& key,
                                           const boost::local_time::tz_database& database,
                                           const KeyClock& clock)
    : KeyValidator<DocumentKeyReader>(DocumentKeyReader(key), database, clock)
{
    if (!DocumentKeyReader(key).permission(DocumentKeyProxy::PermissionView))
        m_flags |= ViewDenied;
}
