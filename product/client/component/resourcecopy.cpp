#include "client/component/resourcecopy.h"

#include "gui/utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The start of the name of every temporary copy; the process id follows, so that a later start
// can tell the copies of a process that ended without removing them.
const QString CopyNamePrefix = QStringLiteral("TalvessaClient.");

// Whether the name still leads to the file open as the descriptor.
bool namesOpenFile(const std::string& name, int descriptor)
{
    struct stat named;
    struct stat open;
    return ::lstat(name.c_str(), &named) == 0 && ::fstat(descriptor, &open) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// The temporary files made and not yet removed. The termination-signal thread removes them
// before it ends the process, since no destructor runs after _exit(). A file is created and
// listed under one lock, and the signal thread keeps the lock until the process is gone, so no
// file can be made between the removal and the exit, nor be missed half-made.
class TemporaryFiles
{
public:
    // Copies the resource into a file made from the template as utils::CopyResourceToTempororyFile
    // does, locks it for as long as it stays open and lists it. The file is left null when none
    // could be made.
    QString copy(
        const QString& resourcePath, const QString& fileTemplate, std::unique_ptr<QTemporaryFile>& file)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // A clean-up of another process may take a file away between its making and its lock:
        // the lock is then on a file without a name, and another one is made.
        for (int attempt = 0; attempt < 3; ++attempt) {
            file = std::make_unique<QTemporaryFile>(fileTemplate);
            const QString path = utils::CopyResourceToTempororyFile(resourcePath, *file);
            if (!file->isOpen())
                break;
            const std::string name = QFile::encodeName(file->fileName()).toStdString();
            const bool locked = ::flock(file->handle(), LOCK_SH) == 0;
            const bool named = namesOpenFile(name, file->handle());
            if (locked && named) {
                m_paths.push_back(name);
                return path;
            }
            // Its name, when it has lost it, may lead to another file by now.
            file->setAutoRemove(named);
        }
        file.reset();
        return QString();
    }

    // Removes the file and takes it off the list, under the same lock.
    void remove(QTemporaryFile& file)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const std::string path = QFile::encodeName(file.fileName()).toStdString();
        file.remove();
        m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
    }

    // Removes every listed file and ends the process with the status, never releasing the lock.
    [[noreturn]] void removeAllAndExit(int status)
    {
        m_mutex.lock();
        for (const std::string& path : m_paths)
            ::unlink(path.c_str());
        _exit(status);
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_paths;
};

// Never destroyed: the signal thread may still reach it while the process exits normally.
TemporaryFiles& temporaryFiles()
{
    static auto* const files = new TemporaryFiles;
    return *files;
}

} // namespace

ResourceCopy::ResourceCopy(const QString& resourcePath)
{
    if (copyToMemory(resourcePath))
        return;
    const QString fileTemplate
        = QDir(QDir::tempPath())
              .filePath(CopyNamePrefix + QString::number(QCoreApplication::applicationPid())
                  + QStringLiteral(".XXXXXX"));
    m_path = temporaryFiles().copy(resourcePath, fileTemplate, m_file);
}

ResourceCopy::~ResourceCopy()
{
    if (m_memory >= 0)
        ::close(m_memory);
    else if (m_file)
        temporaryFiles().remove(*m_file);
}

bool ResourceCopy::copyToMemory(const QString& resourcePath)
{
#ifdef MFD_CLOEXEC
    const QByteArray name = QFileInfo(resourcePath).fileName().toUtf8();
    const int memory = ::memfd_create(name.constData(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memory < 0)
        return false;
    QFile file;
    bool copied = file.open(memory, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)
        && utils::CopyResource(resourcePath, file) && file.flush();
    file.close();
    // Read-only from now on: whoever reads it sees what the resource holds.
    copied = copied
        && ::fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0;
    // The loaders open the path anew; without /proc there is no such path.
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(memory);
    if (!copied || !QFileInfo(path).isReadable()) {
        ::close(memory);
        return false;
    }
    m_memory = memory;
    m_path = path;
    return true;
#else
    Q_UNUSED(resourcePath)
    return false;
#endif
}

void ResourceCopy::removeAllAndExit(int status)
{
    temporaryFiles().removeAllAndExit(status);
}

int ResourceCopy::removeStale(const QString& folder)
{
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QStringList {CopyNamePrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        // "TalvessaClient.<pid>.XXXXXX"; a copy named otherwise is not known to be stale.
        const QStringList parts = entry.fileName().mid(CopyNamePrefix.size()).split(QLatin1Char('.'));
        bool isNumber = false;
        const qint64 pid = parts.size() == 2 ? parts.first().toLongLong(&isNumber) : 0;
        if (!isNumber || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || entry.ownerId() != ::getuid())
            continue;
        // The lock alone tells whether a copy is still used: the process id in its name may
        // belong to another PID namespace that shares the folder, or have been handed out again
        // since its owner ended, so whether a process runs under it says nothing. A copy that
        // nobody holds locked was left by a process that ended; it is removed under the lock, so
        // that its owner cannot take it meanwhile.
        const std::string path = QFile::encodeName(entry.filePath()).toStdString();
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor < 0)
            continue;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(descriptor);
    }
    return removed;
}
