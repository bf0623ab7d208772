#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace talvessa::test {

// A program that a test starts, talks to through its output and signals, and ends.
//
// It is started with fork() and exec(), the way of starting a program that the race detector
// follows (./setup.sh tsan). QProcess starts its programs with a clone() whose child shares the
// test's memory until exec(); the detector cannot tell that child from the test's own thread, and
// afterwards reports races and forks that are none. The child does nothing between the two calls
// but set its descriptors, its core limit and its environment, all prepared before the fork.
//
// Standard output is read through a pipe, and so is standard error unless the test's own takes
// it. Every wait is bounded and stretched by timeoutFactor(). A program still running when the
// object goes is killed and reaped.
class ChildProcess
{
public:
    struct Options
    {
        // VAR=value entries that replace or add to the test's environment.
        std::vector<std::string> environment;
        // Standard error goes into the test's own (a sanitizer's report, say) instead of a pipe.
        bool forwardError = false;
        // No core file, whatever signal ends the program.
        bool noCoreFile = false;
        // The folder the program starts in; the test's own when empty.
        std::string workingDirectory;
    };

    // Starts the program, looked up on the PATH where its name has no slash.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ChildProcess(
        const std::string& program, const std::vector<std::string>& arguments, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Whether the program runs (or ran): false when it could not be started, with the reason in
    // startError().
    bool started() const { return m_pid > 0; }
    const std::string& startError() const { return m_startError; }
    pid_t pid() const { return m_pid; }
    bool running();

    // Reads the standard output until the condition holds for all of it read so far, the output
    // ends or the limit passes; true when the condition holds.
    bool readOutputUntil(const std::function<bool(const std::string&)>& condition,
        std::chrono::milliseconds limit = std::chrono::seconds(10));
    // What was read of the standard output and error so far; the waits read them.
    const std::string& output() const { return m_output; }
    const std::string& errorOutput() const { return m_error; }

    void signal(int number);
    // Waits until the program has ended, reading its output meanwhile; true when it has.
    bool waitForFinished(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Once it has ended: by exit() (with the code) or by a signal.
    bool exitedNormally() const { return m_ended && WIFEXITED(m_status); }
    int exitCode() const { return m_ended && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }

private:
    // Reads what is there of both pipes, waiting for it up to the given time; false when both
    // have ended.
    bool readPipes(int waitMs);
    bool reap(bool block);

    pid_t m_pid = -1;
    std::string m_startError;
    int m_outputPipe = -1;
    int m_errorPipe = -1;
    std::string m_output;
    std::string m_error;
    bool m_ended = false;
    int m_status = 0;
};

} // namespace talvessa::test
