#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace talvessa::test {

// Tells whether the settings store's file was written since this was made. QSettings writes the
// whole file anew and puts it in the old one's place (or, where it cannot, writes it in place):
// the kernel tells either as a move to the file's name or as the file closed after a write. The
// events wait in a queue of their own, so written() reads what has happened without waiting.
class SettingsWrites
{
public:
    SettingsWrites()
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        const QFileInfo file(QSettings().fileName());
        QDir().mkpath(file.absolutePath());
        m_name = QFile::encodeName(file.fileName()).toStdString();
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, QFile::encodeName(file.absolutePath()).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~SettingsWrites()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SettingsWrites(const SettingsWrites&) = delete;
    SettingsWrites& operator=(const SettingsWrites&) = delete;

    bool watching() const { return m_fd >= 0; }

    bool written()
    {
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                return m_written;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && m_name == event->name)
                    m_written = true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    const int m_fd;
    std::string m_name;
    bool m_written = false;
};

} // namespace talvessa::test
