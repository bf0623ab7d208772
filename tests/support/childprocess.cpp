/*
 * Starts another program, collects what it writes and learns how it ends. The constructor prepares
 * everything, forks, and waits on a third pipe to learn whether exec() succeeded, so a new object
 * either has a process id or an error text. From then on readPipes() fills the two texts and
 * reap() collects the exit status, and the waiting methods alternate between the two. Nothing
 * reads in the background: output moves only while one of these methods is called. Once reap() has
 * set m_ended, the process id is neither waited for nor signalled again.
 */
#include "support/childprocess.h"

#include "support/timeoutfactor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace talvessa::test {

namespace {

using Clock = std::chrono::steady_clock;

// Pointers to the strings, ending in a null one, as exec() takes them.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    // The result points into the caller's strings, which must stay alive and unchanged until
    // exec() has used them.
    std::vector<char*> result;
    for (std::string& text : strings)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// The test's environment with the entries replaced or added.
std::vector<std::string> environmentWith(const std::vector<std::string>& entries)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry)
        result.emplace_back(*entry);
    for (const std::string& entry : entries) {
        // The name keeps its '=', so "HOME=/tmp" replaces "HOME=..." and leaves "HOMEPAGE=..."
        // alone. This relies on the VAR=value form.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        // Entries added in earlier rounds are searched too, so of two entries for one variable the
        // later wins.
        result.erase(
            std::remove_if(result.begin(), result.end(),
                [&name](const std::string& present) { return present.compare(0, name.size(), name) == 0; }),
            result.end());
        result.push_back(entry);
    }
    return result;
}

int millisecondsUntil(Clock::time_point deadline)
{
    // The cast drops fractions, so 0.7 ms left counts as 0. A deadline already past gives 0 as
    // well, since a negative timeout would let poll() wait without end.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

void closeBoth(int pipe[2])
{
    // An end of -1 was never opened, so a pair whose pipe2() failed or was never tried can be
    // passed too.
    for (int i = 0; i < 2; ++i) {
        if (pipe[i] >= 0)
            ::close(pipe[i]);
        pipe[i] = -1;
    }
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : ChildProcess(program, arguments, Options())
{ }

ChildProcess::ChildProcess(
    const std::string& program, const std::vector<std::string>& arguments, const Options& options)
{
    std::vector<std::string> argumentStrings {program};
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    // Everything that allocates memory happens before fork(): another thread may hold the
    // allocator's lock at that moment, and the child would wait for it for ever.
    std::vector<std::string> environmentStrings = environmentWith(options.environment);
    const std::vector<char*> argv = pointers(argumentStrings);
    const std::vector<char*> envp = pointers(environmentStrings);
    // The search follows this process's own PATH; a PATH among the options reaches the program but
    // does not guide the search.
    const bool onPath = program.find('/') == std::string::npos;
    const std::string& workingDirectory = options.workingDirectory;

    int output[2] = {-1, -1};
    int error[2] = {-1, -1};
    // Carries errno from a child whose exec() failed; closed by a successful one.
    int failure[2] = {-1, -1};
    // With O_CLOEXEC the original descriptors vanish at exec(), while the copies dup2() makes stay
    // open as the program's standard output and error.
    if (::pipe2(output, O_CLOEXEC) != 0 || (!options.forwardError && ::pipe2(error, O_CLOEXEC) != 0)
        || ::pipe2(failure, O_CLOEXEC) != 0) {
        // The text is taken before the closes, which may change errno.
        m_startError = std::strerror(errno);
        closeBoth(output);
        closeBoth(error);
        closeBoth(failure);
        return;
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe between fork() and exec() in a process with threads.
        ::dup2(output[1], STDOUT_FILENO);
        if (error[1] >= 0)
            ::dup2(error[1], STDERR_FILENO);
        // The signal mask also survives exec(), so what this thread blocks would stay blocked in
        // the program.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The child meets every signal as a program started from a terminal does, whatever this
        // process inherited: a shell that runs it in the background ignores SIGINT and SIGQUIT,
        // and an ignored signal stays ignored across exec().
        for (const int stop : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP})
            ::signal(stop, SIG_DFL);
        if (options.noCoreFile) {
            const rlimit zero {0, 0};
            ::setrlimit(RLIMIT_CORE, &zero);
        }
        // The folder changes before exec(), so a relative program path with a slash is looked up
        // from the new folder.
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) {
            const int reason = errno;
            [[maybe_unused]] const ssize_t written = ::write(failure[1], &reason, sizeof reason);
            ::_exit(127);
        }
        if (onPath)
            ::execvpe(argv[0], argv.data(), envp.data());
        else
            ::execve(argv[0], argv.data(), envp.data());
        // Reached only when exec() failed. The child leaves with _exit(), so exit handlers and
        // buffers copied from the test do not run a second time.
        const int reason = errno;
        [[maybe_unused]] const ssize_t written = ::write(failure[1], &reason, sizeof reason);
        ::_exit(127);
    }
    ::close(output[1]);
    // The parent gives up its write ends; with one still open, the reads would never see the end
    // of a pipe.
    if (error[1] >= 0)
        ::close(error[1]);
    ::close(failure[1]);
    if (pid < 0) {
        m_startError = std::strerror(errno);
        ::close(output[0]);
        if (error[0] >= 0)
            ::close(error[0]);
        ::close(failure[0]);
        return;
    }
    // This read blocks until the child has reached exec() or failed: success closes the pipe and
    // gives 0 bytes, a failure delivers a whole int.
    int reason = 0;
    ssize_t got = 0;
    do
        got = ::read(failure[0], &reason, sizeof reason);
    while (got < 0 && errno == EINTR);
    ::close(failure[0]);
    // The child is already leaving, so it is reaped here; m_pid stays -1 and started() false.
    if (got == static_cast<ssize_t>(sizeof reason)) {
        m_startError = std::strerror(reason);
        ::waitpid(pid, nullptr, 0);
        ::close(output[0]);
        if (error[0] >= 0)
            ::close(error[0]);
        return;
    }
    m_pid = pid;
    m_outputPipe = output[0];
    m_errorPipe = error[0];
}

ChildProcess::~ChildProcess()
{
    // The check comes first so that a child already collected is not signalled. SIGKILL cannot be
    // caught, so the blocking reap() that follows comes to an end.
    if (started() && !reap(false)) {
        ::kill(m_pid, SIGKILL);
        reap(true);
    }
    if (m_outputPipe >= 0)
        ::close(m_outputPipe);
    if (m_errorPipe >= 0)
        ::close(m_errorPipe);
}

// One call takes at most 4096 bytes from each pipe. After a false result some output may still
// wait there, which waitForFinished() drains.
bool ChildProcess::running()
{
    // A program that writes much must not wait for the pipe while the test polls.
    readPipes(0);
    return started() && !reap(false);
}

bool ChildProcess::readOutputUntil(
    const std::function<bool(const std::string&)>& condition, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + scaled(limit);
    while (!condition(m_output)) {
        if (m_outputPipe < 0 || Clock::now() >= deadline)
            return condition(m_output);
        // Both pipes are read, so a program that fills its standard error does not stall while its
        // output is awaited.
        readPipes(std::min(millisecondsUntil(deadline), 100));
    }
    return true;
}

void ChildProcess::signal(int number)
{
    // The check reaps a child that has ended, so the signal cannot hit another process that was
    // given the same number since.
    if (running())
        ::kill(m_pid, number);
}

bool ChildProcess::waitForFinished(std::chrono::milliseconds limit)
{
    if (!started())
        return false;
    const Clock::time_point deadline = Clock::now() + scaled(limit);
    while (!reap(false)) {
        if (Clock::now() >= deadline)
            return false;
        // The end of the child need not wake poll(), so the wait is cut into slices of 10 ms with
        // a reap() between them.
        readPipes(std::min(millisecondsUntil(deadline), 10));
    }
    // What the program wrote before it ended is in the pipes still.
    while (readPipes(0)) { }
    return true;
}

bool ChildProcess::readPipes(int waitMs)
{
    pollfd fds[2];
    int* pipes[2] = {&m_outputPipe, &m_errorPipe};
    std::string* texts[2] = {&m_output, &m_error};
    nfds_t count = 0;
    int which[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        if (*pipes[i] >= 0) {
            fds[count] = {*pipes[i], POLLIN, 0};
            which[count++] = i;
        }
    }
    if (count == 0) {
        // Sleeps for a child that closed its outputs but still runs; without this the loop in
        // waitForFinished() would spin.
        if (waitMs > 0)
            ::poll(nullptr, 0, waitMs);
        return false;
    }
    // With a wait of 0, silence gives false. That ends the draining loop in waitForFinished() even
    // when a grandchild still holds a pipe open.
    if (::poll(fds, count, waitMs) <= 0)
        return waitMs > 0;
    for (nfds_t f = 0; f < count; ++f) {
        // A hang-up sets revents too, without being asked for; the read then takes what is left or
        // returns 0, and the pipe is closed.
        if (fds[f].revents == 0)
            continue;
        const int i = which[f];
        char buffer[4096];
        const ssize_t got = ::read(*pipes[i], buffer, sizeof buffer);
        if (got > 0) {
            texts[i]->append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            ::close(*pipes[i]);
            *pipes[i] = -1;
        }
    }
    return m_outputPipe >= 0 || m_errorPipe >= 0;
}

bool ChildProcess::reap(bool block)
{
    if (m_ended)
        return true;
    int status = 0;
    pid_t got = 0;
    do
        got = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    while (got < 0 && errno == EINTR);
    // 0 means the child still runs; an error of waitpid() counts as not ended as well.
    if (got != m_pid)
        return false;
    m_ended = true;
    m_status = status;
    return true;
}

} // namespace talvessa::test
