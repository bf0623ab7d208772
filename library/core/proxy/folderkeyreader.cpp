#include "folderkeyreader.h"

#include "recordproxy_p.h"

#include "database/lib/dbid.h"
#include "database/lib/dbtimestamp.h"
#include "database/lib/qeltassert.h"

#include "folderkey3.pb.h"

namespace {

const int MonthMask = 0x1FFE;
const int WeekdayMask = 0xFE000;
const int FolderPermissionMask = 0x7F;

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
    const auto& descriptor = m_key->folder_key_security_descriptor();
    return recordproxy::TestBit(m_key->has_folder_key_security_descriptor() && descriptor.has_active(),
                                descriptor.active(), i);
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
    const auto& descriptor = m_key->folder_key_security_descriptor();
    return recordproxy::AnyBit(m_key->has_folder_key_security_descriptor() && descriptor.has_active(),
                               descriptor.active(), WeekdayMask);
}

bool FolderKeyReader::activeDuringYear() const
{
    const auto& descriptor = m_key->folder_key_security_descriptor();
    return recordproxy::AnyBit(m_key->has_folder_key_security_descriptor() && descriptor.has_active(),
                               descriptor.active(), MonthMask);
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
    const auto& descriptor = m_key->folder_key_security_descriptor();
    return recordproxy::SessionDurationDisplay(
        m_key->has_folder_key_security_descriptor() && descriptor.has_session_duration(),
        descriptor.session_duration());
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
    const auto& descriptor = m_key->folder_key_security_descriptor();
    return recordproxy::TestBit(m_key->has_folder_key_security_descriptor() && descriptor.has_permissions(),
                                descriptor.permissions(), i);
}

bool FolderKeyReader::audit(FolderKeyProxy::Audit i) const
{
    const auto& descriptor = m_key->folder_key_security_descriptor();
    return recordproxy::TestBit(m_key->has_folder_key_security_descriptor() && descriptor.has_audits(),
                                descriptor.audits(), i);
}

bool FolderKeyReader::expirationAction(FolderKeyProxy::Action i) const
{
    const auto& descriptor = m_key->folder_key_security_descriptor();
    return recordproxy::TestBit(m_key->has_folder_key_security_descriptor()
                                    && descriptor.has_expiration_action(),
                                descriptor.expiration_action(), i);
}

bool FolderKeyReader::noPermissions() const
{
    const auto& descriptor = m_key->folder_key_security_descriptor();
    return !recordproxy::AnyBit(m_key->has_folder_key_security_descriptor() && descriptor.has_permissions(),
                                descriptor.permissions(), FolderPermissionMask);
}

bool FolderKeyReader::inactive() const
{
    if (!m_key->has_folder_key_security_descriptor())
        return true;
    const auto& descriptor = m_key->folder_key_security_descriptor();
    if (!descriptor.has_active() || (descriptor.active() & 1) == 0)
        return true;
    if ((descriptor.active() & WeekdayMask) == 0 || (descriptor.active() & MonthMask) == 0)
        return true;
    return !descriptor.has_permissions() || (descriptor.permissions() & FolderPermissionMask) == 0;
}

bool operator==(const FolderKeyReader& lhs, const FolderKeyReader& rhs)
{
    if (lhs.folderId() != rhs.folderId() || lhs.userId() != rhs.userId()
        || lhs.userLastName() != rhs.userLastName() || lhs.userFirstName() != rhs.userFirstName()
        || lhs.userMiddleName() != rhs.userMiddleName()
        || lhs.userDisplayName() != rhs.userDisplayName()
        || lhs.userDisplayNameAlphabetical() != rhs.userDisplayNameAlphabetical()
        || lhs.description() != rhs.description() || lhs.folderName() != rhs.folderName())
        return false;

    for (int bit = FolderKeyProxy::ActiveEnabled; bit <= FolderKeyProxy::ActiveSaturday; ++bit) {
        const auto index = static_cast<FolderKeyProxy::Active>(bit);
        if (lhs.active(index) != rhs.active(index))
            return false;
    }

    if (lhs.activeFrom() != rhs.activeFrom() || lhs.activeTo() != rhs.activeTo()
        || lhs.activeRegion() != rhs.activeRegion() || lhs.sessionDuration() != rhs.sessionDuration()
        || lhs.expirationDate() != rhs.expirationDate() || lhs.password() != rhs.password())
        return false;

    for (int bit = 0; bit <= 6; ++bit) {
        const auto index = static_cast<FolderKeyProxy::Permission>(bit);
        if (lhs.permission(index) != rhs.permission(index))
            return false;
    }
    return true;
}

bool operator!=(const FolderKeyReader& lhs, const FolderKeyReader& rhs)
{
    return !(lhs == rhs);
}
