#pragma once

#include "busrecorder.h"

#include "client/component/abstractviewmanager.h"

#include "gui/window/abstractmainwindow.h"

#include <functional>
#include <string>

// A window on the executive bus that writes what it hears into a shared log: events, and the
// replies that reach the bottom of the bus, sorted by their error pair (BusEntry::heard), when a
// test attaches its receiveReply there (windows hear no replies: a window's own answer comes to
// its continuation), and the record news it hears, as the events that carried them. onReply runs
// after a reply was logged.
class RecordingWindow : public AbstractMainWindow
{
    Q_OBJECT

public:
    RecordingWindow(std::string name, BusLog& log);

    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,
        const std::string& event = std::string()) override;
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;

    std::function<void()> onReply;

protected:
    // The record news the window hears, as the event that carried it.
    void recordNews(const RecordNotice& notice) override;

private:
    std::string m_name;
    BusLog& m_log;
};

// A view manager that writes what it hears into a shared log, the replies sorted by their error
// pair (BusEntry::heard).
class RecordingManager : public AbstractViewManager
{
    Q_OBJECT

public:
    RecordingManager(ApplicationComponentBase* bus, std::string name, BusLog& log);

    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,
        const std::string& event = std::string()) override;
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;

    // Attaches a window through the base, as a real manager does.
    bool attach(AbstractMainWindow* window) { return connectView(window); }

private:
    std::string m_name;
    BusLog& m_log;
};
