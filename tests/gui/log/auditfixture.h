#pragma once

#include "support/logcapture.h"

#include <QString>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace audit::test {

// A CEF line taken apart: the seven header fields and the extension pairs with their values as
// written (still escaped).
struct CefRecord
{
    std::vector<std::string> header;
    std::map<std::string, std::string> extension;
    bool wellFormed = true; // every pair separated by exactly one blank, no stray text
};

CefRecord parseCef(const std::string& line);

// The extension pairs without the keys every record of the client carries (process, host, user,
// connection, session, counter, outcome, reason and error text): what the event class added.
std::map<std::string, std::string> eventKeys(const CefRecord& record);

// The audit-mask bit that has events of a severity recorded, and the one that adds their details.
constexpr int recordBit(int severity)
{
    return 1 << severity;
}
constexpr int detailBit(int severity)
{
    return 1 << (severity + 10);
}

template <class Message, class Fill> std::string serialized(Fill fill)
{
    Message message;
    fill(message);
    return message.SerializeAsString();
}

// Bytes that no message of the schema parses from (a varint tag without its value).
inline const std::string Unparsable("\x08", 1);

// Sets or unsets an environment variable for the life of the object.
class EnvironmentScope
{
public:
    EnvironmentScope(const char* name, const std::optional<std::string>& value);
    ~EnvironmentScope();
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    void apply(const std::optional<std::string>& value);
    const char* m_name;
    std::optional<std::string> m_old;
};

// Builds one event from the values of the bus and returns what its call operator returned.
using RunEvent
    = std::function<std::string(int majorErcode, const std::string& request, const std::string& reply)>;

template <class Event> RunEvent requestEvent(int opcode)
{
    return [opcode](int, const std::string& request, const std::string&) {
        Event event(opcode, 1, request);
        return event();
    };
}

template <class Event> RunEvent replyEvent(int opcode)
{
    return [opcode](int majorErcode, const std::string& request, const std::string& reply) {
        Event event(opcode, 1, request, majorErcode, 0, reply);
        return event();
    };
}

// Gives every test the client's identity, the English translation, a logged-on user with a chosen
// audit mask, known connection values and a captured log; puts everything back afterwards.
class AuditTest : public ::testing::Test
{
protected:
    static constexpr const char* ServerAddress = "127.0.0.1";
    static constexpr int ServerPort = 4433;
    static constexpr int SessionId = 77;

    void SetUp() override;
    void TearDown() override;

    // A logged-on user whose security descriptor has this audit mask.
    static void setMask(int mask);

    // The texts written to the ACE log at a priority, and why an event refused its payload (the
    // audit category's lines, which the fixture turns on; Qt warnings besides).
    QStringList aceLines(int priority) const { return m_capture.aceTexts(priority); }
    QStringList aceLines() const { return m_capture.aceTexts(); }
    QStringList warnings() const { return m_capture.qtTexts(QtDebugMsg) + m_capture.qtTexts(QtWarningMsg); }

    talvessa::test::LogCapture m_capture;

private:
    QTranslator m_translator;
    bool m_translatorInstalled = false;
    QString m_organizationName;
    QString m_applicationName;
    QString m_applicationVersion;
    std::string m_serverName;
    int m_serverPort = 0;
    int m_sessionId = 0;
    QByteArray m_user;
    bool m_userSet = false;
};

// One case of an event family: the payloads an event is built from under an audit mask, and either
// the keys the event class adds or the one warning with which it refuses to write.
struct KeysCase
{
    std::string name;
    RunEvent run;
    int mask;
    std::string request;
    std::string reply;
    int majorErcode;
    std::map<std::string, std::string> keys;
    std::string warning;
};

// A case that is recorded with these keys.
KeysCase recorded(std::string name, RunEvent run, int mask, std::string request, std::string reply,
    std::map<std::string, std::string> keys, int majorErcode = 0);
// A case that is refused with this warning.
KeysCase refused(std::string name, RunEvent run, int mask, std::string request, std::string reply,
    std::string warning, int majorErcode = 0);

class EventKeysTest : public AuditTest, public ::testing::WithParamInterface<KeysCase>
{
};

std::string keysCaseName(const ::testing::TestParamInfo<KeysCase>& info);
void PrintTo(const KeysCase& c, std::ostream* os);

} // namespace audit::test
