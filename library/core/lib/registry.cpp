#include "core/lib/registry.h"

#include "database/lib/qeltassert.h"

#include <ace/Null_Mutex.h>
#include <ace/Singleton.h>

#include <cstddef>

namespace {

// Zeroes the bytes through a volatile pointer, so that the stores are not dropped as dead.
void wipe(char* data, std::size_t size)
{
    volatile char* byte = data;
    while (size-- > 0)
        *byte++ = 0;
}

} // namespace

Registry::Registry()
{
    m_user.Clear();
}

Registry::~Registry()
{
    wipePassword();
}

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
    wipePassword();
    m_user.CopyFrom(user);
}

void Registry::clear()
{
    wipePassword();
    m_user.Clear();
}

std::string Registry::getUserName() const
{
    return m_user.has_user_name() ? m_user.user_name() : std::string();
}

const std::string& Registry::getUserPassword() const
{
    static const std::string none;
    if (!m_user.has_user_security_descriptor())
        return none;
    const auto& descriptor = m_user.user_security_descriptor();
    return descriptor.has_password() ? descriptor.password() : none;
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
    wipePassword();
    m_user.mutable_user_security_descriptor()->set_password(userPassword);
}

void Registry::wipePassword()
{
    if (!m_user.has_user_security_descriptor() || !m_user.user_security_descriptor().has_password())
        return;
    std::string* const password = m_user.mutable_user_security_descriptor()->mutable_password();
    // The whole buffer: a shorter password may have been written over a longer one.
    password->resize(password->capacity());
    wipe(password->data(), password->size());
    password->clear();
}
