#include "core/lib/registry.h"

#include "database/lib/qeltassert.h"

#include <ace/Null_Mutex.h>
#include <ace/Singleton.h>

Registry::Registry()
{
    m_user.Clear();
}

Registry::~Registry() = default;

Registry* Registry::instance()
{
    return ACE_Singleton<Registry, ACE_Null_Mutex>::instance();
}

const qelt::data::User& Registry::getUser() const
{
    return m_user;
}

void Registry::setUser(const qelt::data::User& user)
{
    m_user.CopyFrom(user);
}

void Registry::clear()
{
    m_user.Clear();
}

std::string Registry::getUserName() const
{
    return m_user.has_user_name() ? m_user.user_name() : std::string();
}

std::string Registry::getUserPassword() const
{
    if (!m_user.has_user_security_descriptor())
        return std::string();
    const auto& descriptor = m_user.user_security_descriptor();
    return descriptor.has_password() ? descriptor.password() : std::string();
}

void Registry::setUserName(const std::string& userName)
{
    // clang-format off
    QELT_ASSERT(! userName.empty());
    // clang-format on
    if (userName.empty())
        return;
    m_user.set_user_name(userName);
}

void Registry::setUserPassword(const std::string& userPassword)
{
    // clang-format off
    QELT_ASSERT(! userPassword.empty());
    // clang-format on
    if (userPassword.empty())
        return;
    m_user.mutable_user_security_descriptor()->set_password(userPassword);
}
