#include "groupkeyreader.h"

#include "recordproxy_p.h"

#include "database/lib/dbid.h"
#include "database/lib/qeltassert.h"

#include "groupkey3.pb.h"

#include <boost/date_time/gregorian/gregorian.hpp>

GroupKeyProxy::~GroupKeyProxy() = default;

GroupKeyReader::GroupKeyReader(const qelt::data::GroupKey& key)
    : m_key(&key)
{
}

GroupKeyReader::~GroupKeyReader() = default;

GroupKeyReader::operator qelt::data::GroupKey const&() const
{
    return *m_key;
}

int GroupKeyReader::groupId() const
{
    if (m_key->has_group_key_group() && m_key->group_key_group().has_group_id())
        return m_key->group_key_group().group_id();
    return DbId::m_NullId;
}

std::string GroupKeyReader::groupName() const
{
    return m_key->group_key_group().group_name();
}

int GroupKeyReader::userId() const
{
    if (m_key->has_group_key_user() && m_key->group_key_user().has_user_id())
        return m_key->group_key_user().user_id();
    return DbId::m_NullId;
}

std::string GroupKeyReader::userLastName() const
{
    return m_key->group_key_user().user_last_name();
}

std::string GroupKeyReader::userFirstName() const
{
    return m_key->group_key_user().user_first_name();
}

std::string GroupKeyReader::userMiddleName() const
{
    return m_key->group_key_user().user_middle_name();
}

std::string GroupKeyReader::userDisplayName() const
{
    return recordproxy::DisplayName(userLastName(), userFirstName(), userMiddleName());
}

std::string GroupKeyReader::userDisplayNameAlphabetical() const
{
    return recordproxy::DisplayNameAlphabetical(userLastName(), userFirstName(), userMiddleName());
}

std::string GroupKeyReader::description() const
{
    return m_key->group_key_description();
}

std::string GroupKeyReader::creationDate() const
{
    return m_key->group_key_creation_date();
}

std::string GroupKeyReader::creationDateDisplay() const
{
    const std::string text = creationDate();
    if (text.empty())
        return std::string();

    boost::gregorian::date date(boost::gregorian::not_a_date_time);
    try {
        date = boost::gregorian::from_simple_string(text);
    } catch (const std::exception&) {
        // A display text never throws; the broken record is reported below.
    }
    QELT_ASSERT(!date.is_special());
    if (date.is_special())
        return std::string();
    return boost::gregorian::to_iso_extended_string(date);
}

bool operator==(const GroupKeyReader& lhs, const GroupKeyReader& rhs)
{
    return lhs.groupId() == rhs.groupId() && recordproxy::SameHolder(lhs, rhs)
        && lhs.groupName() == rhs.groupName();
}

bool operator!=(const GroupKeyReader& lhs, const GroupKeyReader& rhs)
{
    return !(lhs == rhs);
}
