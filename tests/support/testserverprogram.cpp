/*
 * Starts the server as a child process with "0" as its last argument and learns the real port from
 * the banner it prints, which the constructor waits for before it returns.
 */
#include "support/testserverprogram.h"

#include <csignal>
#include <regex>

namespace talvessa::test {

namespace {

ChildProcess::Options forwardingError()
{
    ChildProcess::Options options;
    options.forwardError = true;
    return options;
}

std::vector<std::string> onAFreePort(std::vector<std::string> arguments)
{
    arguments.push_back("0");
    return arguments;
}

} // namespace

TestServerProgram::TestServerProgram(const std::string& program, const std::vector<std::string>& arguments)
    : m_process(program, onAFreePort(arguments), forwardingError())
{
    if (!m_process.started())
        return;
    m_process.readOutputUntil(
        [](const std::string& output) { return output.find("Ctrl+C") != std::string::npos; });
    std::smatch match;
    if (std::regex_search(banner(), match, std::regex("listening on 127\\.0\\.0\\.1:(\\d+)")))
        m_port = std::stoi(match[1]);
}

bool TestServerProgram::terminate()
{
    m_process.signal(SIGTERM);
    return m_process.waitForFinished(std::chrono::seconds(10)) && m_process.exitedNormally()
        && m_process.exitCode() == 0;
}

} // namespace talvessa::test
