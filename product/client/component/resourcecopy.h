#pragma once

#include <QString>
#include <QTemporaryFile>

#include <memory>

// A text resource (the time zones, the dictionary, its affixes) that a loader reads by a file
// path, for as long as this object lives. Where the system allows it the copy is an unnamed file
// in memory (a memfd, sealed read-only) reached through its path under /proc/self/fd: nothing of
// it is ever in the temporary folder, so no end of the process, SIGKILL included, leaves it
// behind. Elsewhere it is a temporary file named after the process
// ("TalvessaClient.<pid>.XXXXXX") and locked (flock) for as long as this object lives, removed
// when this object goes or when the termination signal ends the process, and otherwise by the
// next start (removeStale).
class ResourceCopy
{
public:
    explicit ResourceCopy(const QString& resourcePath);
    ~ResourceCopy();
    Q_DISABLE_COPY_MOVE(ResourceCopy)

    // The path to read the copy by; empty when the resource could not be copied.
    const QString& path() const { return m_path; }
    // Whether the copy lives in memory rather than in the temporary folder.
    bool inMemory() const { return m_memory >= 0; }

    // Removes the temporary file of every copy still alive and ends the process with the status at
    // once. For the termination-signal thread: nothing else runs after it.
    [[noreturn]] static void removeAllAndExit(int status);

    // Removes from the folder the copies that a process of this user left when it ended without
    // removing them (as SIGKILL ends it): those that no process holds locked, whatever process id
    // their name carries (it may be alive here under another process, or belong to another PID
    // namespace that shares the folder). A copy its process holds is never touched, nor a file
    // named otherwise. Returns how many were removed.
    static int removeStale(const QString& folder);

private:
    bool copyToMemory(const QString& resourcePath);

    int m_memory = -1;
    // The copy in the temporary folder, open (and so locked) while this object lives.
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_path;
};
