/*
 * Builds the folder key validator on a reader of the key, then adds ViewDenied when the key's view
 * permission bit is off.
 */
#include "folderkeyvalidator.h"

FolderKeyValidator::FolderKeyValidator(const qelt::data::FolderKey& key,
                                       const boost::local_time::tz_database& database,
                                       const KeyClock& clock)
    : KeyValidator<FolderKeyReader>(FolderKeyReader(key), database, clock)
{
    if (!FolderKeyReader(key).permission(FolderKeyProxy::PermissionView))
        m_flags |= ViewDenied;
}
