#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace talvessa::test {

// Counts the waiting dialogs (ExchangeProgressDialog) that show while it lives, each time one
// shows: a dialog that comes back for an action that ended counts again.
class WaitingDialogsShown : public QObject
{
public:
    WaitingDialogsShown() { QCoreApplication::instance()->installEventFilter(this); }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("exchangeProgressDialog"))
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

} // namespace talvessa::test
