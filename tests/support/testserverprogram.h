#pragma once

#include "support/childprocess.h"

#include <string>
#include <vector>

namespace talvessa::test {

// The standalone test server (talvessa_test_server_app) in a process of its own, as someone
// trying the client by hand runs it: started with the arguments on a free port, and ready once
// it has said where it listens. What it writes on its standard error goes into the test's own.
class TestServerProgram
{
public:
    TestServerProgram(const std::string& program, const std::vector<std::string>& arguments = {});

    // The port it listens on; 0 when it did not start or did not say.
    int port() const { return m_port; }
    // What it printed until it listened.
    const std::string& banner() const { return m_process.output(); }
    ChildProcess& process() { return m_process; }

    // Ends it as Ctrl+C does (SIGTERM, which it takes as SIGINT); true when it ended by itself with
    // status 0.
    bool terminate();

private:
    ChildProcess m_process;
    int m_port = 0;
};

} // namespace talvessa::test
