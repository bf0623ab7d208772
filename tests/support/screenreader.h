#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

namespace talvessa::test {

// A screen reader for the length of a scope: the platform's accessibility is switched on, as a
// screen reader that starts switches it on, so that Qt and the client send their accessibility
// events, and what those events name is kept. The state before comes back at the scope's end.
// One at a time; GUI thread only.
class ScreenReaderScope
{
public:
    ScreenReaderScope();
    ~ScreenReaderScope();

    ScreenReaderScope(const ScreenReaderScope&) = delete;
    ScreenReaderScope& operator=(const ScreenReaderScope&) = delete;

    // The names of what changed (name changes, alerts), in the order the events came.
    QStringList heard() const;
    // Whether a name that says the text was heard.
    bool heard(const QString& text) const;

private:
    static void hear(QAccessibleEvent* event);

    QAccessible::UpdateHandler m_before;
    bool m_wasActive;
};

} // namespace talvessa::test
