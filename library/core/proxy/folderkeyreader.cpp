#include "folderkeyreader.h"

#include "recordproxy_p.h"

#include "database/lib/dbid.h"
#include "database/lib/dbtimestamp.h"
#include "database/lib/qeltassert.h"

#include "folderkey3.pb.h"

namespace {

const int FolderPermissionMask = 0x7F;

recordproxy::KeyDescriptor Descriptor(const qelt::data::FolderKey& key)
{
    return recordproxy::KeyDescriptor(key.has_folder_key_security_descriptor(),
                                      key.folder_key_security_descriptor());
}

} // namespace

FolderKeyProxy::~FolderKeyProxy() = default;

FolderKeyReader::FolderKeyReader(const qelt::data::FolderKey& key)
    : m_key(&key)
{
}

FolderKeyReader::~FolderKeyReader() = default;

FolderKeyReader::operator qelt::data::FolderKey const&() const
{
    return *m_key;
}

int FolderKeyReader::folderId() const
{
    if (m_key->has_folder_key_folder() && m_key->folder_key_folder().has_folder_id())
        return m_key->folder_key_folder().folder_id();
    return DbId::m_NullId;
}

// The generated getters of an absent field or sub-record give the empty text and 0, which is
// what the reader answers for them.
std::string FolderKeyReader::folderName() const
{
    return m_key->folder_key_folder().folder_name();
}

int FolderKeyReader::userId() const
{
    if (m_key->has_folder_key_user() && m_key->folder_key_user().has_user_id())
        return m_key->folder_key_user().user_id();
    return DbId::m_NullId;
}

std::string FolderKeyReader::userLastName() const
{
    return m_key->folder_key_user().user_last_name();
}

std::string FolderKeyReader::userFirstName() const
{
    return m_key->folder_key_user().user_first_name();
}

std::string FolderKeyReader::userMiddleName() const
{
    return m_key->folder_key_user().user_middle_name();
}

std::string FolderKeyReader::userDisplayName() const
{
    return recordproxy::DisplayName(userLastName(), userFirstName(), userMiddleName());
}

std::string FolderKeyReader::userDisplayNameAlphabetical() const
{
    return recordproxy::DisplayNameAlphabetical(userLastName(), userFirstName(), userMiddleName());
}

int FolderKeyReader::ownerId() const
{
    if (m_key->has_folder_key_owner() && m_key->folder_key_owner().has_user_id())
        return m_key->folder_key_owner().user_id();
    return DbId::m_NullId;
}

std::string FolderKeyReader::ownerLastName() const
{
    return m_key->folder_key_owner().user_last_name();
}

std::string FolderKeyReader::ownerFirstName() const
{
    return m_key->folder_key_owner().user_first_name();
}

std::string FolderKeyReader::ownerMiddleName() const
{
    return m_key->folder_key_owner().user_middle_name();
}

std::string FolderKeyReader::ownerDisplayName() const
{
    return recordproxy::DisplayName(ownerLastName(), ownerFirstName(), ownerMiddleName());
}

std::string FolderKeyReader::ownerDisplayNameAlphabetical() const
{
    return recordproxy::DisplayNameAlphabetical(ownerLastName(), ownerFirstName(), ownerMiddleName());
}

std::string FolderKeyReader::description() const
{
    return m_key->folder_key_description();
}

int FolderKeyReader::properties() const
{
    return m_key->folder_key_properties();
}

bool FolderKeyReader::property(FolderKeyProxy::Property i) const
{
    return recordproxy::TestBit(m_key->has_folder_key_properties(), m_key->folder_key_properties(), i);
}

std::string FolderKeyReader::creationDate() const
{
    return m_key->folder_key_creation_date();
}

std::string FolderKeyReader::creationDateDisplay() const
{
    if (creationDate().empty())
        return std::string();
    return recordproxy::LocalDisplayString(creationDate());
}

bool FolderKeyReader::active(FolderKeyProxy::Active i) const
{
    return Descriptor(*m_key).active(i);
}

bool FolderKeyReader::activeOnSunday() const { return active(ActiveSunday); }
bool FolderKeyReader::activeOnMonday() const { return active(ActiveMonday); }
bool FolderKeyReader::activeOnTuesday() const { return active(ActiveTuesday); }
bool FolderKeyReader::activeOnWednesday() const { return active(ActiveWednesday); }
bool FolderKeyReader::activeOnThursday() const { return active(ActiveThursday); }
bool FolderKeyReader::activeOnFriday() const { return active(ActiveFriday); }
bool FolderKeyReader::activeOnSaturday() const { return active(ActiveSaturday); }
bool FolderKeyReader::activeDuringJanuary() const { return active(ActiveJanuary); }
bool FolderKeyReader::activeDuringFebruary() const { return active(ActiveFebruary); }
bool FolderKeyReader::activeDuringMarch() const { return active(ActiveMarch); }
bool FolderKeyReader::activeDuringApril() const { return active(ActiveApril); }
bool FolderKeyReader::activeDuringMay() const { return active(ActiveMay); }
bool FolderKeyReader::activeDuringJune() const { return active(ActiveJune); }
bool FolderKeyReader::activeDuringJuly() const { return active(ActiveJuly); }
bool FolderKeyReader::activeDuringAugust() const { return active(ActiveAugust); }
bool FolderKeyReader::activeDuringSeptember() const { return active(ActiveSeptember); }
bool FolderKeyReader::activeDuringOctober() const { return active(ActiveOctober); }
bool FolderKeyReader::activeDuringNovember() const { return active(ActiveNovember); }
bool FolderKeyReader::activeDuringDecember() const { return active(ActiveDecember); }

bool FolderKeyReader::activeDuringWeek() const
{
    return Descriptor(*m_key).activeDuringWeek();
}

bool FolderKeyReader::activeDuringYear() const
{
    return Descriptor(*m_key).activeDuringYear();
}

std::string FolderKeyReader::activeFrom() const
{
    return m_key->folder_key_security_descriptor().active_from();
}

std::string FolderKeyReader::activeTo() const
{
    return m_key->folder_key_security_descriptor().active_to();
}

std::string FolderKeyReader::activeRegion() const
{
    return m_key->folder_key_security_descriptor().active_region();
}

std::string FolderKeyReader::activeHoursDisplay() const
{
    return recordproxy::ActiveHoursDisplay(activeFrom(), activeTo());
}

int FolderKeyReader::sessionDuration() const
{
    return m_key->folder_key_security_descriptor().session_duration();
}

std::string FolderKeyReader::sessionDurationDisplay() const
{
    return Descriptor(*m_key).sessionDurationDisplay();
}

std::string FolderKeyReader::expirationDate() const
{
    return m_key->folder_key_security_descriptor().expiration_date();
}

std::string FolderKeyReader::expirationDateDisplay() const
{
    const std::string text = expirationDate();
    if (text.empty())
        return std::string();
    const DbTimestamp timestamp(text);
    QELT_ASSERT(timestamp.isValid());
    return timestamp.toLocalStringOrEmpty(DbTimestamp::RfcForm, nullptr);
}

std::string FolderKeyReader::password() const
{
    return m_key->folder_key_security_descriptor().password();
}

bool FolderKeyReader::permission(FolderKeyProxy::Permission i) const
{
    return Descriptor(*m_key).permission(i);
}

bool FolderKeyReader::audit(FolderKeyProxy::Audit i) const
{
    return Descriptor(*m_key).audit(i);
}

bool FolderKeyReader::expirationAction(FolderKeyProxy::Action i) const
{
    return Descriptor(*m_key).expirationAction(i);
}

bool FolderKeyReader::noPermissions() const
{
    return Descriptor(*m_key).noPermissions(FolderPermissionMask);
}

bool FolderKeyReader::inactive() const
{
    return Descriptor(*m_key).inactive(FolderPermissionMask);
}

bool operator==(const FolderKeyReader& lhs, const FolderKeyReader& rhs)
{
    return lhs.folderId() == rhs.folderId() && recordproxy::SameHolder(lhs, rhs)
        && lhs.folderName() == rhs.folderName() && recordproxy::SameDescriptor(lhs, rhs, 6);
}

bool operator!=(const FolderKeyReader& lhs, const FolderKeyReader& rhs)
{
    return !(lhs == rhs);
}
