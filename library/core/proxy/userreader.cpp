/*
 * Answers questions about one user record through a pointer, so the record must outlive the
 * reader, and later changes to it show in the next call. Unset ids read as the null id and an
 * unset creation date as the empty text; the other plain fields go straight through the generated
 * getters.
 */
#include "userreader.h"

#include "database/lib/dbid.h"
#include "database/lib/dbtimestamp.h"

#include "user3.pb.h"

#include <boost/format.hpp>

namespace {

const DbId NullId(DbId::m_NullId);

} // namespace

UserReader::UserReader(const qelt::data::User& user)
    : m_user(&user)
{ }

UserReader::operator qelt::data::User const&() const
{
    return *m_user;
}

// The presence test keeps an unset id from reading as the getter's default, which could pass for
// an ordinary id.
int UserReader::id() const
{
    return m_user->has_user_id() ? m_user->user_id() : static_cast<int>(NullId);
}

int UserReader::groupId() const
{
    return m_user->has_user_group_id() ? m_user->user_group_id() : static_cast<int>(NullId);
}

std::string UserReader::userName() const
{
    return m_user->user_name();
}

std::string UserReader::lastName() const
{
    return m_user->user_last_name();
}

std::string UserReader::firstName() const
{
    return m_user->user_first_name();
}

std::string UserReader::middleName() const
{
    return m_user->user_middle_name();
}

std::string UserReader::description() const
{
    return m_user->user_description();
}

int UserReader::properties() const
{
    return m_user->user_properties();
}

// A stored "2024-03-05 14:22:01" comes out as "20240305T142201Z".
std::string UserReader::creationDate() const
{
    if (!m_user->has_user_creation_date())
        return std::string();
    return DbTimestamp(m_user->user_creation_date()).toIsoString();
}

// The same stored time comes out as "2024-03-05 14:22:01", without a zone mark.
std::string UserReader::creationDateDisplay() const
{
    if (!m_user->has_user_creation_date())
        return std::string();
    return DbTimestamp(m_user->user_creation_date()).toDisplayString();
}

// A first or last name that is present but empty passes here, though isValid() refuses it.
std::string UserReader::displayName() const
{
    if (!m_user->has_user_last_name() || !m_user->has_user_first_name())
        return std::string();
    if (m_user->has_user_middle_name())
        return (boost::format("%1% %2% %3%") % firstName() % middleName() % lastName()).str();
    return (boost::format("%1% %2%") % firstName() % lastName()).str();
}

std::string UserReader::displayNameAlphabetical() const
{
    if (!m_user->has_user_last_name() || !m_user->has_user_first_name())
        return std::string();
    if (m_user->has_user_middle_name())
        return (boost::format("%1%, %2% %3%") % lastName() % firstName() % middleName()).str();
    return (boost::format("%1%, %2%") % lastName() % firstName()).str();
}

// An id can be present and still hold the null id, so presence and value are both tested; the id 0
// passes.
bool UserReader::isValid() const
{
    return m_user->has_user_id() && m_user->has_user_group_id() && m_user->user_id() != NullId
        && m_user->user_group_id() != NullId && !lastName().empty() && !firstName().empty();
}
