// A Talvessa test server to try the client against by hand. It listens on 127.0.0.1 only, keeps
// every record in its store and answers the client's requests from it. On its first start it
// knows three users, each with a home folder and a root message folder, all three members of
// the group "Everyone" that is lent to each of them (so each can pick the others as key holders
// and message recipients). It uses the server halves of the build tree's local key pair
// (<build>/keys); a client logs on to it with the client halves named in its environment
// (TALVESSA_CLIENT_PRIVATE_KEY_FILE=<build>/keys/client_private.pem,
// TALVESSA_SERVER_PUBLIC_KEY_FILE=<build>/keys/server_public.pem), as `./setup.sh run` does.
//
//   talvessa_test_server_app [--data FILE] [--delay MS] [--change-session-id] [--messages N] [port]
//
// The port defaults to 50505; 0 picks a free one. Without --data the records live in memory and
// go when the server stops; with it they live in the SQLite file FILE across restarts. With
// --delay every reply is held MS milliseconds before it goes, as a slow link or a busy server
// would hold it. With --change-session-id every reply names a new id for the session and retires
// the one the request named, as a server that renews the session id with each reply does. With
// --messages, a fresh store also holds N messages from alice to bob, a minute apart, to try a long
// message list with.

#include "support/records/messages.h"
#include "support/server/testserver.h"

#include <QDate>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <pthread.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Person
{
    const char* name;
    const char* password;
    const char* first;
    const char* last;
};

// Printed by the server and named in the README.
const Person people[] = {
    {"alice", "alice", "Alice", "Archer"},
    {"bob", "bob", "Bob", "Baker"},
    {"carol", "carol", "Carol", "Cooper"},
};

void seed(talvessa::test::TestServer& server)
{
    talvessa::test::Store& store = server.store();
    const qelt::data::Group everyone = store.addGroup("Everyone");
    for (const Person& person : people) {
        qelt::data::User record;
        record.set_user_first_name(person.first);
        record.set_user_last_name(person.last);
        record.set_user_group_id(everyone.group_id());
        record.set_user_creation_date(store.now().substr(0, 19));
        record.mutable_user_security_descriptor()->set_active(1);
        record.mutable_user_security_descriptor()->set_audits(-1);
        const qelt::data::User user = server.addUser(person.name, person.password, record);
        // A home folder and a root message folder of his own.
        store.addUser(user, store.accountByNameHash(user.user_name())->verifier, true);
        store.addGroupKey(everyone.group_id(), user.user_id());
    }
}

// A whole number from 0 to `most`, the whole of `text`.
bool readCount(const char* text, long most, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= 0 && value <= most;
}

int usage(const char* program)
{
    std::fprintf(
        stderr, "usage: %s [--data FILE] [--delay MS] [--change-session-id] [--messages N] [port]\n", program);
    return 2;
}

// N messages from the first user to the second, in his root message folder, a minute apart.
void seedMessages(talvessa::test::TestServer& server, int count)
{
    talvessa::test::Store& store = server.store();
    const std::vector<qelt::data::User> users = store.users();
    if (users.size() < 2)
        return;
    const qelt::data::User& from = users[0];
    const qelt::data::User& to = users[1];
    for (int index = 1; index <= count; ++index) {
        qelt::data::Message message;
        message.set_message_user_id(from.user_id());
        message.set_message_folder_id(from.user_message_folder_id());
        message.set_message_subject("Note " + std::to_string(index));
        message.set_message_body("<p>Note " + std::to_string(index) + "</p>");
        // A minute apart, on into April and beyond for a long seed.
        const std::string date = talvessa::test::minutesAfter(QDate(2026, 3, 1), index);
        message.set_message_creation_date(date);
        message.set_message_modification_date(date);
        message.mutable_message_security_descriptor()->set_permissions(0xFFFF);
        const qelt::data::Message stored = store.addMessage(message);
        store.addRecipient(stored.message_id(), to.user_id(), qelt::data::Message::TO, 0, to.user_message_folder_id());
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string dataFile;
    int port = 50505;
    long delayMs = 0;
    bool changeSessionId = false;
    long messages = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0) {
            if (++i == argc)
                return usage(argv[0]);
            dataFile = argv[i];
        } else if (std::strcmp(argv[i], "--delay") == 0) {
            if (++i == argc || !readCount(argv[i], 600000, delayMs))
                return usage(argv[0]);
        } else if (std::strcmp(argv[i], "--messages") == 0) {
            if (++i == argc || !readCount(argv[i], 100000, messages))
                return usage(argv[0]);
        } else if (std::strcmp(argv[i], "--change-session-id") == 0) {
            changeSessionId = true;
        } else if (argv[i][0] == '-') {
            return usage(argv[0]);
        } else {
            char* end = nullptr;
            const long value = std::strtol(argv[i], &end, 10);
            if (*end != '\0' || value < 0 || value > 65535)
                return usage(argv[0]);
            port = static_cast<int>(value);
        }
    }
    // Ctrl+C and SIGTERM stop the server. They are blocked before the server starts its threads,
    // which inherit the mask, and taken by this thread alone: a handler may run on any thread, and
    // one that ran on another would leave this one waiting.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    try {
        talvessa::test::TestServer::Options options;
        options.port = static_cast<unsigned short>(port);
        options.dataFile = dataFile;
        talvessa::test::TestServer server(options);
        if (delayMs > 0) {
            const std::chrono::milliseconds delay(delayMs);
            server.setFrameHook([delay](talvessa::test::ReplyFrame& frame) {
                frame.pauseAfter = 0;
                frame.pause = delay;
                // Said as it happens: someone watching the client wait sees why.
                std::printf("Holding a reply %lld ms\n", static_cast<long long>(delay.count()));
                std::fflush(stdout);
            });
        }
        server.setSessionIdChanges(changeSessionId);
        const bool fresh = server.store().users().empty();
        if (fresh) {
            seed(server);
            seedMessages(server, static_cast<int>(messages));
        }
        std::printf(
            "Talvessa test server listening on %s:%u\n", talvessa::test::TestServer::host(), server.port());
        if (delayMs > 0)
            std::printf("Every reply held %ld ms\n", delayMs);
        if (changeSessionId)
            std::printf("Every reply names a new session id\n");
        std::printf("Records: %s%s\n", dataFile.empty() ? "in memory" : dataFile.c_str(),
            dataFile.empty() || fresh ? "" : " (kept from an earlier run)");
        std::printf("Users (name / password):");
        for (const Person& person : people)
            std::printf(" %s / %s;", person.name, person.password);
        std::printf("\nPress Ctrl+C to stop.\n");
        std::fflush(stdout);
        int taken = 0;
        while (sigwait(&stops, &taken) != 0) { }
        std::printf("Stopped.\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talvessa_test_server_app: %s\n", e.what());
        return 1;
    }
    return 0;
}
