// One client process of the FirstLogon benchmark: started fresh by transport_bench for every
// iteration, it does what the client does while its logon dialog is open, waits as a user
// typing would, then times its first logon and, after it, steady-state logons against the same
// server. Prints "<first microseconds> <median steady microseconds>".
//
//   talvessa_first_logon HOST PORT NAME PASSWORD THINK_MS

#include "security/clientauthenticationcontext.h"

#include "support/server/clientsession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long timedLogon(const char* host, int port, const char* name, const char* password, bool& installed)
{
    const auto start = Clock::now();
    installed = talvessa::test::logOn(host, port, name, password).installed;
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s HOST PORT NAME PASSWORD THINK_MS\n", argv[0]);
        return 2;
    }
    const char* host = argv[1];
    const int port = std::atoi(argv[2]);
    const char* name = argv[3];
    const char* password = argv[4];

    // The console starts this when it opens the logon dialog.
    ClientAuthenticationContext::prepare();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[5])));

    bool installed = false;
    const long long first = timedLogon(host, port, name, password, installed);
    if (!installed)
        return 1;
    std::vector<long long> steady;
    for (int i = 0; i < 7; ++i) {
        steady.push_back(timedLogon(host, port, name, password, installed));
        if (!installed)
            return 1;
    }
    std::nth_element(steady.begin(), steady.begin() + steady.size() / 2, steady.end());
    std::printf("%lld %lld\n", first, steady[steady.size() / 2]);
    return 0;
}
