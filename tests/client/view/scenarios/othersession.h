#pragma once

#include "core/lib/registry.h"
#include "network/exchangeline.h"
#include "network/messagedispatcher.h"
#include "security/cryptographer.h"

#include "support/server/clientsession.h"
#include "support/server/testserver.h"
#include "support/waituntil.h"

#include "user3.pb.h"

#include <google/protobuf/message_lite.h>

#include <cstring>
#include <string>

namespace talvessa::test {

// A second session of a user on the same server, beside the console's: logged on over the wire
// with its own session key and id. Its requests are the client's own exchanges, started with its
// own session put in place, and the console's put back as soon as they are sealed.
class OtherSession
{
public:
    OtherSession(const TestServer& server, const char* name, const char* password)
    {
        const State console = State::current();
        m_loggedOn = logOn(server, name, password).installed;
        m_own = State::current();
        console.install();
    }

    bool loggedOn() const { return m_loggedOn && m_own.sessionId != MessageDispatcher::getSessionId(); }

    // Sends the update as this session and tells whether the server carried it out.
    template <typename Reply> bool write(int opcode, const google::protobuf::MessageLite& request)
    {
        // The client's own exchanges (a window's reads still on their way, on a loaded machine)
        // end first, their transport jobs included: this one must board, and be sealed under
        // this session, as it starts.
        waitUntil([] { return ExchangeFlight::inFlight() == 0 && ExchangeLine::here().idle(); });
        const State console = State::current();
        m_own.install();
        // The console's session is put back before the event loop runs the client's own
        // exchanges again.
        if (ExchangeFlight::inFlight() != 0 || !ExchangeLine::here().idle()) {
            console.install();
            return false;
        }
        StartedExchange started(opcode, 1, request.SerializeAsString());
        console.install();
        const ExchangeFlight::Outcome& outcome = started.land();
        Reply reply;
        return outcome.replied && outcome.majorErcode == 0 && outcome.minorErcode == 0
            && reply.ParseFromString(outcome.reply) && reply.return_code() != 0;
    }

private:
    // The process-wide session of the client.
    struct State
    {
        std::string key;
        int sessionId = 0;
        std::string date;
        qelt::data::User user;
        std::string userName;
        std::string verifier;

        static State current()
        {
            State state;
            state.key.assign(reinterpret_cast<const char*>(Cryptographer::instance()->getEkey()),
                Cryptographer::KeyLength);
            state.sessionId = MessageDispatcher::getSessionId();
            state.date = MessageDispatcher::getSessionCreationDate();
            state.user = Registry::instance()->getUser();
            state.userName = Registry::instance()->getUserName();
            state.verifier = Registry::instance()->getUserPassword();
            return state;
        }

        void install() const
        {
            std::memcpy(Cryptographer::instance()->getEkey(), key.data(), Cryptographer::KeyLength);
            MessageDispatcher::setSessionId(sessionId);
            MessageDispatcher::setSessionCreationDate(date);
            Registry::instance()->setUser(user);
            Registry::instance()->setUserName(userName);
            Registry::instance()->setUserPassword(verifier);
        }
    };

    State m_own;
    bool m_loggedOn = false;
};

} // namespace talvessa::test
