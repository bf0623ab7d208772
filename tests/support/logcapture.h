#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace talvessa::test {

// One line written to the ACE log or the Qt message log while a LogCapture was alive.
struct CapturedLog
{
    enum class Source { Ace, Qt };
    Source source;
    int priority; // ACE_Log_Priority for ACE lines, QtMsgType for Qt lines
    QString text; // without the trailing line feed
};

// Captures what the code under test writes to the ACE log of the calling thread and to the Qt
// message log, instead of the system log and standard error. Production code keeps logging to
// the system log; tests install this to assert the lines they expect.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<CapturedLog>& lines() const;
    QStringList aceTexts() const;
    QStringList qtTexts() const;
    // Texts of the ACE lines written at the given ACE_Log_Priority.
    QStringList aceTexts(int priority) const;
    // Texts of the Qt lines of the given message type.
    QStringList qtTexts(QtMsgType type) const;
    bool contains(const QString& fragment) const;
    void clear();

private:
    struct Impl;
    Impl* d;
};

} // namespace talvessa::test
