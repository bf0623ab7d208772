// No secret outlives its use: after a logon through the logon dialog and a change of the password
// through the wizard, the process's memory holds neither password (as UTF-8 or as UTF-16) nor
// the old verifier, anywhere, freed memory included; the new verifier is held, by the registry.
//
// The whole address space is searched, so nothing here may hold a secret in the clear: the
// server runs in a child process (it keeps the verifiers), the passwords are typed key by key from
// masked bytes, and the child sends the verifiers masked. The search compares masked bytes only.
// It runs as a ctest entry of its own: the child is forked before anything else has started.

#include "viewtestsupport.h"

#include "client/view/console/consoleview.h"

#include "security/cryptographer.h"

#include "support/modaldriver.h"
#include "support/settle.h"
#include "support/server/clientsession.h"
#include "support/server/testserver.h"

#include "user3.pb.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWizard>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using talvessa::test::ModalDriver;

namespace {

constexpr unsigned char Mask = 0x5A;
constexpr int VerifierLength = 64;

// The passwords, masked: "Ok7#pw!Zq3" and "Nw9$Tr&Lm2x".
constexpr unsigned char OldPassword[] = {0x15, 0x31, 0x6D, 0x79, 0x2A, 0x2D, 0x7B, 0x00, 0x2B, 0x69};
constexpr unsigned char NewPassword[] = {0x14, 0x2D, 0x63, 0x7E, 0x0E, 0x28, 0x7C, 0x16, 0x37, 0x68, 0x22};
const char* const UserName = "vault";

using Masked = std::vector<unsigned char>;

Masked masked(const unsigned char* bytes, size_t length)
{
    return Masked(bytes, bytes + length);
}

// The UTF-16 form of a masked ASCII text, masked.
Masked utf16(const Masked& text)
{
    Masked wide;
    for (const unsigned char byte : text) {
        wide.push_back(byte);
        wide.push_back(Mask);
    }
    return wide;
}

// Reads exactly `length` bytes; false at the end of the pipe.
bool readAll(int fd, void* into, size_t length)
{
    auto* bytes = static_cast<unsigned char*>(into);
    while (length > 0) {
        const ssize_t n = ::read(fd, bytes, length);
        if (n <= 0)
            return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// The loopback server in a child process of its own, knowing the user with the old password.
// Asked with a byte, it sends the user's current verifier, masked; it ends when the pipe closes.
class ServerProcess
{
public:
    ServerProcess()
    {
        int toChild[2];
        int toParent[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(toParent, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            // Nothing of the test may go on in the child, whatever happens here.
            try {
                serve(toChild[0], toParent[1]);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        m_ask = toChild[1];
        m_answer = toParent[0];
        std::uint16_t port = 0;
        if (m_pid > 0 && readAll(m_answer, &port, sizeof port))
            m_port = port;
    }

    ~ServerProcess()
    {
        if (m_ask >= 0)
            ::close(m_ask);
        if (m_answer >= 0)
            ::close(m_answer);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    unsigned short port() const { return m_port; }

    Masked verifier() const
    {
        Masked verifier(VerifierLength);
        const char ask = 'v';
        if (::write(m_ask, &ask, 1) != 1 || !readAll(m_answer, verifier.data(), verifier.size()))
            return Masked();
        return verifier;
    }

private:
    static void serve(int ask, int answer)
    {
        talvessa::test::TestServer::Options options;
        options.recordRequests = false;
        talvessa::test::TestServer server(options);
        qelt::data::User record;
        record.set_user_first_name("Vera");
        record.set_user_last_name("Vault");
        record.mutable_user_security_descriptor()->set_active(1);
        std::string password;
        for (const unsigned char byte : OldPassword)
            password.push_back(static_cast<char>(byte ^ Mask));
        const qelt::data::User user = server.addUser(UserName, password, record);
        // His home and message folders, as the server keeps them for every user.
        server.store().addUser(user, server.store().accountByNameHash(user.user_name())->verifier, true);
        const std::uint16_t port = server.port();
        if (::write(answer, &port, sizeof port) != sizeof port)
            return;
        char request = 0;
        while (::read(ask, &request, 1) == 1) {
            std::string verifier = server.store()
                                       .accountByNameHash(Cryptographer::instance()->hashUserName(UserName))
                                       ->verifier;
            verifier.resize(VerifierLength);
            for (char& c : verifier)
                c = static_cast<char>(c ^ Mask);
            if (::write(answer, verifier.data(), verifier.size()) != static_cast<ssize_t>(verifier.size()))
                return;
        }
    }

    pid_t m_pid = -1;
    int m_ask = -1;
    int m_answer = -1;
    unsigned short m_port = 0;
};

// Counts where each masked needle appears, unmasked, in the readable memory of this process.
class MemorySearch
{
public:
    explicit MemorySearch(std::vector<Masked> needles)
        : m_needles(std::move(needles))
        , m_found(m_needles.size(), 0)
    {
        for (const Masked& needle : m_needles)
            m_longest = std::max(m_longest, needle.size());
    }

    const std::vector<int>& run()
    {
        const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
        // The window the memory is read into: mapped on its own, and left out of the search.
        const size_t windowSize = ChunkSize + m_longest;
        void* window
            = ::mmap(nullptr, windowSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory < 0 || window == MAP_FAILED) {
            m_found.assign(m_needles.size(), -1);
            return m_found;
        }
        const auto windowStart = reinterpret_cast<std::uintptr_t>(window);
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            std::istringstream fields(line);
            std::string range;
            std::string permissions;
            fields >> range >> permissions;
            if (permissions.empty() || permissions[0] != 'r' || line.find("[vvar]") != std::string::npos
                || line.find("[vsyscall]") != std::string::npos)
                continue;
            const std::uintptr_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
            const std::uintptr_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
            // A region larger than any this process fills is a reservation, such as the shadow
            // memory of AddressSanitizer: it holds nothing written here, and reading it would take
            // long.
            if (start == windowStart || end - start > LargestRegion)
                continue;
            searchRange(memory, start, end, static_cast<unsigned char*>(window));
        }
        ::munmap(window, windowSize);
        ::close(memory);
        return m_found;
    }

private:
    static constexpr size_t ChunkSize = 1 << 20;
    static constexpr std::uintptr_t LargestRegion = std::uintptr_t(1) << 32;
    static constexpr size_t PageSize = 4096;

    void searchRange(int memory, std::uintptr_t start, std::uintptr_t end, unsigned char* window)
    {
        // Chunks overlap by the longest needle, so that one across a boundary is found once.
        for (std::uintptr_t at = start; at < end;) {
            const size_t wanted
                = static_cast<size_t>(std::min<std::uintptr_t>(end - at, ChunkSize + m_longest));
            const size_t got = readChunk(memory, at, window, wanted);
            const size_t last = at + wanted >= end ? got : std::min(got, ChunkSize);
            searchChunk(window, got, last);
            if (at + wanted >= end)
                break;
            at += ChunkSize;
        }
    }

    // Reads what can be read, page by page where the whole does not read; unreadable pages read
    // as zeros.
    static size_t readChunk(int memory, std::uintptr_t at, unsigned char* into, size_t length)
    {
        if (::pread(memory, into, length, static_cast<off_t>(at)) == static_cast<ssize_t>(length))
            return length;
        for (size_t offset = 0; offset < length; offset += PageSize) {
            const size_t part = std::min(PageSize, length - offset);
            if (::pread(memory, into + offset, part, static_cast<off_t>(at + offset))
                != static_cast<ssize_t>(part))
                std::memset(into + offset, 0, part);
        }
        return length;
    }

    // Counts the needles that start before `starts` and end within `length`.
    void searchChunk(const unsigned char* bytes, size_t length, size_t starts)
    {
        for (size_t n = 0; n < m_needles.size(); ++n) {
            const Masked& needle = m_needles[n];
            const unsigned char first = needle[0] ^ Mask;
            for (size_t i = 0; i < starts && i + needle.size() <= length; ++i) {
                const void* hit = std::memchr(bytes + i, first, starts - i);
                if (!hit)
                    break;
                i = static_cast<size_t>(static_cast<const unsigned char*>(hit) - bytes);
                if (i + needle.size() > length)
                    break;
                size_t j = 1;
                while (j < needle.size() && (bytes[i + j] ^ Mask) == needle[j])
                    ++j;
                if (j == needle.size())
                    ++m_found[n];
            }
        }
    }

    std::vector<Masked> m_needles;
    std::vector<int> m_found;
    size_t m_longest = 0;
};

// Types the masked text into the line edit key by key, as the user types it.
void typeMasked(QLineEdit* edit, const unsigned char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        QTest::keyClick(edit, static_cast<char>(text[i] ^ Mask));
}

QLineEdit* lineEdit(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(QLatin1String(name));
}

} // namespace

TEST(SecretsInMemory, NoPasswordNorOldVerifierOutlivesALogonAndAPasswordChange)
{
    ServerProcess server;
    ASSERT_NE(server.port(), 0);
    const Masked oldVerifier = server.verifier();
    ASSERT_EQ(oldVerifier.size(), static_cast<size_t>(VerifierLength));

    talvessa::test::ProgramIdentity identity;
    talvessa::test::SettingsScope settings;
    talvessa::test::resetClientSession();
    auto component = std::make_unique<ApplicationComponent>(nullptr);
    ConsoleView* console = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<ConsoleView*>(widget))
            console = found;
    }
    ASSERT_NE(console, nullptr);

    {
        ModalDriver driver;
        driver.next()
            .fill(QStringLiteral("userNameLineEdit"), QString::fromLatin1(UserName))
            .run([](QWidget* dialog) {
                typeMasked(lineEdit(dialog, "userPasswordLineEdit"), OldPassword, sizeof OldPassword);
            })
            .fill(
                QStringLiteral("serverNameLineEdit"), QString::fromLatin1(talvessa::test::TestServer::host()))
            .fill(QStringLiteral("serverPortLineEdit"), int(server.port()))
            .press(QStringLiteral("OK"));
        ASSERT_TRUE(console->logOn());
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
    }
    ASSERT_FALSE(Cryptographer::instance()->isClear());

    {
        ModalDriver driver;
        driver.next()
            .press(QWizard::NextButton)
            .fill(QStringLiteral("userNameLineEdit"), QString::fromLatin1(UserName))
            .run([](QWidget* dialog) {
                typeMasked(lineEdit(dialog, "currentPasswordLineEdit"), OldPassword, sizeof OldPassword);
            })
            .press(QWizard::NextButton)
            .run([](QWidget* dialog) {
                typeMasked(lineEdit(dialog, "enterNewPasswordLineEdit"), NewPassword, sizeof NewPassword);
                typeMasked(lineEdit(dialog, "confirmNewPasswordLineEdit"), NewPassword, sizeof NewPassword);
            })
            .press(QWizard::CommitButton)
            .run([](QWidget*) { talvessa::test::settle(); }, QStringLiteral("the server answers"))
            .press(QWizard::FinishButton);
        console->findChild<QAction*>(QStringLiteral("ResetPassword"))->trigger();
        ASSERT_TRUE(driver.verify());
    }
    const Masked newVerifier = server.verifier();
    ASSERT_EQ(newVerifier.size(), static_cast<size_t>(VerifierLength));
    ASSERT_NE(newVerifier, oldVerifier) << "the password was not changed";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    const Masked oldPassword = masked(OldPassword, sizeof OldPassword);
    const Masked newPassword = masked(NewPassword, sizeof NewPassword);
    const struct
    {
        const char* name;
        Masked needle;
    } secrets[] = {
        {"the old verifier", oldVerifier},
        {"the old password in UTF-8", oldPassword},
        {"the old password in UTF-16", utf16(oldPassword)},
        {"the new password in UTF-8", newPassword},
        {"the new password in UTF-16", utf16(newPassword)},
        // Not a secret to keep out: the registry holds it. Found, it shows that the search sees
        // the heap.
        {"the new verifier", newVerifier},
    };
    std::vector<Masked> needles;
    for (const auto& secret : secrets)
        needles.push_back(secret.needle);
    const std::vector<int> found = MemorySearch(needles).run();
    for (size_t i = 0; i + 1 < needles.size(); ++i)
        EXPECT_EQ(found[i], 0) << secrets[i].name << " is still in memory, " << found[i] << " time(s)";
    EXPECT_GE(found.back(), 1) << "the search did not find the verifier the registry holds";

    delete console;
    component.reset();
    talvessa::test::resetClientSession();
}
