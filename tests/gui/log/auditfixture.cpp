/*
 * Gives the audit tests a known world and a way to read the records made in it. AuditTest saves
 * process-wide state (application identity, connection values, the registry's user), puts fixed
 * values in its place and restores it in TearDown, with two flags telling how far SetUp got.
 * parseCef splits a record into header fields and pairs, and eventKeys cuts the pairs down to what
 * an event class adds. Table cases come from recorded and refused, which fill opposite halves of
 * one struct.
 */
#include "auditfixture.h"

#include "core/lib/registry.h"
#include "network/messagedispatcher.h"

#include "securitydescriptor3.pb.h"
#include "user3.pb.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cctype>
#include <cstdlib>

namespace audit::test {

// Bad input clears wellFormed rather than throwing. A line without the "CEF:" prefix is read as
// extension pairs alone, with an empty header.
CefRecord parseCef(const std::string& line)
{
    CefRecord record;
    std::string rest = line;
    if (rest.rfind("CEF:", 0) == 0) {
        for (int field = 0; field < 7; ++field) {
            const std::size_t bar = rest.find('|');
            if (bar == std::string::npos) {
                record.wellFormed = false;
                return record;
            }
            record.header.push_back(rest.substr(0, bar));
            rest.erase(0, bar + 1);
        }
    }

    // A key is the run of letters and digits before an unescaped "=".
    struct Key
    {
        std::size_t start;
        std::size_t equals;
    };
    std::vector<Key> keys;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Skipping the character after a backslash keeps an escaped "\=" inside a value from
        // starting a new key.
        if (rest[i] == '\\') {
            ++i;
        } else if (rest[i] == '=') {
            std::size_t start = i;
            while (start > 0 && std::isalnum(static_cast<unsigned char>(rest[start - 1])))
                --start;
            keys.push_back({start, i});
        }
    }
    if (!rest.empty() && (keys.empty() || keys.front().start != 0))
        record.wellFormed = false;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::size_t valueStart = keys[k].equals + 1;
        std::size_t valueEnd = rest.size();
        // A value runs up to the blank before the next key. In "a=1 b=2" the second key starts at
        // 4, so valueEnd is 3 and the value is the one character at 2.
        if (k + 1 < keys.size()) {
            valueEnd = keys[k + 1].start - 1;
            if (keys[k + 1].start == 0 || rest[valueEnd] != ' ' || valueEnd < valueStart)
                record.wellFormed = false;
        }
        const std::string key = rest.substr(keys[k].start, keys[k].equals - keys[k].start);
        // A repeated key marks the record malformed, and the later value replaces the earlier one.
        if (key.empty() || record.extension.count(key))
            record.wellFormed = false;
        record.extension[key] = rest.substr(valueStart, valueEnd - valueStart);
    }
    return record;
}

std::map<std::string, std::string> eventKeys(const CefRecord& record)
{
    static const char* const common[]
        = {"spid", "shost", "suser", "dpt", "dst", "externalId", "cnt", "outcome", "reason", "msg"};
    std::map<std::string, std::string> keys = record.extension;
    for (const char* key : common)
        keys.erase(key);
    return keys;
}

// The name is kept as a pointer, so its text must outlive the object. The old value is copied
// before apply changes the variable; an unset variable leaves m_old empty, which makes the
// destructor unset it again.
EnvironmentScope::EnvironmentScope(const char* name, const std::optional<std::string>& value)
    : m_name(name)
{
    if (const char* old = std::getenv(name))
        m_old = old;
    apply(value);
}

EnvironmentScope::~EnvironmentScope()
{
    apply(m_old);
}

void EnvironmentScope::apply(const std::optional<std::string>& value)
{
    if (value)
        setenv(m_name, value->c_str(), 1);
    else
        unsetenv(m_name);
}

KeysCase recorded(std::string name, RunEvent run, int mask, std::string request, std::string reply,
    std::map<std::string, std::string> keys, int majorErcode)
{
    return {std::move(name), std::move(run), mask, std::move(request), std::move(reply), majorErcode,
        std::move(keys), std::string()};
}

KeysCase refused(std::string name, RunEvent run, int mask, std::string request, std::string reply,
    std::string warning, int majorErcode)
{
    return {std::move(name), std::move(run), mask, std::move(request), std::move(reply), majorErcode, {},
        std::move(warning)};
}

std::string keysCaseName(const ::testing::TestParamInfo<KeysCase>& info)
{
    return info.param.name;
}

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the bytes
// of the struct.
void PrintTo(const KeysCase& c, std::ostream* os)
{
    *os << c.name;
}

void AuditTest::SetUp()
{
    // Why an event refuses its payload is told in a category that is off by default.
    QLoggingCategory::setFilterRules(QStringLiteral("talvessa.audit.debug=true"));
    m_organizationName = QCoreApplication::organizationName();
    m_applicationName = QCoreApplication::applicationName();
    m_applicationVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setOrganizationName(QStringLiteral("Talvessa"));
    QCoreApplication::setApplicationName(QStringLiteral("TalvessaClient"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    // A failed assertion leaves SetUp here, yet GoogleTest still runs TearDown. The identity is
    // therefore saved above, and m_userSet stays false until the values below have been saved too.
    ASSERT_TRUE(m_translator.load(QStringLiteral(":build/client_en.qm")));
    m_translatorInstalled = QCoreApplication::installTranslator(&m_translator);
    ASSERT_TRUE(m_translatorInstalled);

    m_serverName = MessageDispatcher::getServerName();
    m_serverPort = MessageDispatcher::getServerPort();
    m_sessionId = MessageDispatcher::getSessionId();
    MessageDispatcher::setServerName(ServerAddress);
    MessageDispatcher::setServerPort(ServerPort);
    MessageDispatcher::setSessionId(SessionId);

    const std::string user = Registry::instance()->getUser().SerializeAsString();
    m_user = QByteArray(user.data(), static_cast<int>(user.size()));
    m_userSet = true;
    // Must follow the saving of the user, because setMask replaces the whole user in the registry.
    // A mask of 0 has no record bit until a test picks one.
    setMask(0);
}

void AuditTest::TearDown()
{
    QLoggingCategory::setFilterRules(QString());
    if (m_userSet) {
        qelt::data::User user;
        user.ParseFromArray(m_user.constData(), m_user.size());
        Registry::instance()->setUser(user);
        MessageDispatcher::setServerName(m_serverName);
        if (m_serverPort != 0)
            MessageDispatcher::setServerPort(m_serverPort);
        MessageDispatcher::setSessionId(m_sessionId);
    }
    if (m_translatorInstalled)
        QCoreApplication::removeTranslator(&m_translator);
    QCoreApplication::setOrganizationName(m_organizationName);
    QCoreApplication::setApplicationName(m_applicationName);
    QCoreApplication::setApplicationVersion(m_applicationVersion);
}

// Bits combine by "or": recordBit(5) | detailBit(5) is 32 + 32768 = 32800.
void AuditTest::setMask(int mask)
{
    qelt::data::User user;
    user.set_user_id(5);
    user.set_user_name("auditor");
    user.mutable_user_security_descriptor()->set_audits(mask);
    Registry::instance()->setUser(user);
}

} // namespace audit::test
