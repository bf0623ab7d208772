/*
 * Checks how Registry stores, changes and forgets the logged-on user. A password set through the
 * registry ends up in the security descriptor nested in the held user, so replacing the user
 * replaces the password as well. The fixture tests each work on a Registry of their own; only the
 * last test touches the shared instance. Setters given empty text must log an error and leave the
 * stored values alone.
 */
#include "core/lib/registry.h"

#include "support/logcapture.h"

#include <ace/Log_Priority.h>

#include <gtest/gtest.h>

namespace {

class RegistryTest : public ::testing::Test
{
protected:
    // Leaves the security descriptor out, so that a test can tell whether setting a password
    // creates one.
    static qelt::data::User userWithoutDescriptor()
    {
        qelt::data::User user;
        user.set_user_id(7);
        user.set_user_name("alice");
        user.set_user_first_name("Alice");
        return user;
    }

    // Nothing logged in, as before any logon.
    void expectEmpty() const
    {
        EXPECT_EQ(m_registry.getUserName(), "");
        EXPECT_EQ(m_registry.getUserPassword(), "");
        // Asks for presence, because user_id() would return 0 both for an unset id and for the id
        // 0.
        EXPECT_EQ(m_registry.getUser().user_id_enum_case(), qelt::data::User::USER_ID_ENUM_NOT_SET);
        EXPECT_FALSE(m_registry.getUser().has_user_security_descriptor());
        // A serialized size of zero also covers the fields not named above.
        EXPECT_EQ(m_registry.getUser().ByteSizeLong(), 0u);
    }

    Registry m_registry;
};

TEST_F(RegistryTest, EmptyBeforeLogon)
{
    expectEmpty();
}

TEST_F(RegistryTest, HoldsACopyOfTheUser)
{
    qelt::data::User user = userWithoutDescriptor();
    m_registry.setUser(user);
    // Had the registry kept a reference to the caller's message, this change would show up in the
    // name read below.
    user.set_user_name("changed afterwards");
    EXPECT_EQ(m_registry.getUserName(), "alice");
    EXPECT_EQ(m_registry.getUser().user_id(), 7);
    EXPECT_EQ(m_registry.getUser().user_first_name(), "Alice");
}

TEST_F(RegistryTest, SetUserReplacesEveryFieldIncludingUnsetOnes)
{
    m_registry.setUser(userWithoutDescriptor());
    m_registry.setUserPassword("verifier");
    // Only the id is set. Merging instead of replacing would leave "alice" and "verifier" behind.
    qelt::data::User other;
    other.set_user_id(9);
    m_registry.setUser(other);
    EXPECT_EQ(m_registry.getUser().user_id(), 9);
    EXPECT_EQ(m_registry.getUserName(), "");
    EXPECT_EQ(m_registry.getUserPassword(), "");
}

TEST_F(RegistryTest, PasswordCreatesADescriptorHoldingOnlyThePassword)
{
    m_registry.setUser(userWithoutDescriptor());
    EXPECT_EQ(m_registry.getUserPassword(), "");
    m_registry.setUserPassword("0123456789ABCDEF");
    EXPECT_EQ(m_registry.getUserPassword(), "0123456789ABCDEF");
    // Comparing the serialized bytes also reveals a field that was set to its default, which
    // comparing values with unset as default would miss.
    qelt::data::SecurityDescriptor expected;
    expected.set_password("0123456789ABCDEF");
    EXPECT_EQ(
        m_registry.getUser().user_security_descriptor().SerializeAsString(), expected.SerializeAsString());
}

TEST_F(RegistryTest, PasswordKeepsTheRestOfTheDescriptor)
{
    qelt::data::User user = userWithoutDescriptor();
    user.mutable_user_security_descriptor()->set_password("old");
    // A second field beside the password, to show that setUserPassword changes the existing
    // descriptor and does not start a new one.
    user.mutable_user_security_descriptor()->set_session_duration(600);
    m_registry.setUser(user);
    m_registry.setUserPassword("new");
    EXPECT_EQ(m_registry.getUserPassword(), "new");
    EXPECT_EQ(m_registry.getUser().user_security_descriptor().session_duration(), 600);
}

TEST_F(RegistryTest, EmptyTextsAreRefusedAndReported)
{
    m_registry.setUser(userWithoutDescriptor());
    m_registry.setUserPassword("secret-verifier");

    // Pairs each setter with the condition text expected at the end of its log message, so
    // rewording the condition in the setter breaks this test.
    const struct
    {
        const char* expression;
        void (Registry::*setter)(const std::string&);
    } cases[] = {
        {"! userName.empty()", &Registry::setUserName},
        {"! userPassword.empty()", &Registry::setUserPassword},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // A new capture for each setter, started before the call, keeps the expected count at
        // exactly one error.
        talvessa::test::LogCapture capture;
        (m_registry.*c.setter)(std::string());
        const QStringList errors = capture.aceTexts(LM_ERROR);
        // Must stop the test on failure, since front() on an empty list is not allowed.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.front().endsWith(QString("assertion failed for '%1'.").arg(c.expression)))
            << errors.front().toStdString();
    }
    EXPECT_EQ(m_registry.getUserName(), "alice");
    EXPECT_EQ(m_registry.getUserPassword(), "secret-verifier");
}

TEST_F(RegistryTest, SetUserNameReplacesTheName)
{
    // Called with no user set before: the name can be stored on its own.
    m_registry.setUserName("bob");
    EXPECT_EQ(m_registry.getUserName(), "bob");
}

TEST_F(RegistryTest, ClearForgetsEverything)
{
    m_registry.setUser(userWithoutDescriptor());
    m_registry.setUserPassword("verifier");
    m_registry.clear();
    expectEmpty();
}

TEST(RegistryInstance, OneInstancePerProcess)
{
    // Ruled out first, because two null pointers would pass the comparison below.
    ASSERT_NE(Registry::instance(), nullptr);
    EXPECT_EQ(Registry::instance(), Registry::instance());
}

} // namespace
