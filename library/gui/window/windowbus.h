#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;

// What the windows attached to one component bus share of it (AbstractMainWindow::bus()): the
// view managers made on that bus, which a window's continuation asks to open what its request
// brought (an editor, a reader, a keyring); the news that the server answered an exchange of the
// session, on which a window with a write of unknown outcome reads it back; and which window
// waits for an action's exchanges, for the waiting dialog of that bus to stand over. Nothing of
// it is looked up process-wide: a window reaches it through the bus its manager attached it to.
class WindowBus : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowBus)

public:
    explicit WindowBus(QObject* parent);
    ~WindowBus() override;

    // Registers a view manager made on this bus; it leaves as it is destroyed.
    void addManager(QObject* manager);
    // The manager of that class made on this bus; null when there is none.
    template <class Manager> Manager* manager() const;

    // A window's request went out as part of that action (ExchangeFlight::action()): the window
    // waits for it (windowWaits).
    void tellWaits(QWidget* window, int action);

signals:
    // The server answered an exchange of the session the bus's windows belong to.
    void serverAnswered();
    void windowWaits(QWidget* window, int action);

private:
    std::vector<QPointer<QObject>> m_managers;
    // The observer of the session this bus's replaced, called in turn.
    std::function<void()> m_previousObserver;
};

template <class Manager> Manager* WindowBus::manager() const
{
    for (const QPointer<QObject>& manager : m_managers) {
        if (auto* found = dynamic_cast<Manager*>(manager.data()))
            return found;
    }
    return nullptr;
}
