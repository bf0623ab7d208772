// A Talvessa test server to try the client against by hand. It listens on 127.0.0.1 only and
// knows one demo user; every other request gets an empty reply without error (dictionary words
// are kept). It uses the server halves of the key pair compiled into the client of the same
// build tree.
//
//   talvessa_test_server_app [port]      (default 50505; 0 picks a free port)

#include "support/server/testserver.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int port = argc > 1 ? std::atoi(argv[1]) : 50505;
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "usage: %s [port]\n", argv[0]);
        return 2;
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    try {
        talvessa::test::TestServer::Options options;
        options.port = static_cast<unsigned short>(port);
        talvessa::test::TestServer server(options);
        qelt::data::User demo;
        demo.set_user_first_name("Demo");
        demo.set_user_last_name("User");
        demo.set_user_folder_id(1);
        demo.set_user_message_folder_id(1);
        demo.mutable_user_security_descriptor()->set_active(1);
        demo.mutable_user_security_descriptor()->set_audits(-1);
        server.addUser("demo", "demo", demo);
        std::printf("Talvessa test server listening on %s:%u; log on as \"demo\" with password \"demo\".\n",
            talvessa::test::TestServer::host(), server.port());
        std::fflush(stdout);
        while (!stopRequested)
            ::pause();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talvessa_test_server_app: %s\n", e.what());
        return 1;
    }
    return 0;
}
