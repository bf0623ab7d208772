#pragma once

#include "busrecorder.h"

#include "client/component/abstractviewmanager.h"

#include "gui/window/abstractmainwindow.h"

#include <functional>
#include <string>

// A window on the executive bus that writes what it hears into a shared log: events, and the
// replies it hears, sorted by their error pair (BusEntry::heard). onReply runs after a reply was
// logged.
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

private:
    std::string m_name;
    BusLog& m_log;
};

// A view manager that writes what it hears into a shared log, the replies as its base sorts them
// (processReply or processError).
class RecordingManager : public AbstractViewManager
{
    Q_OBJECT

public:
    RecordingManager(ApplicationComponent* applicationComponent, std::string name, BusLog& log);

    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,
        const std::string& event = std::string()) override;
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
    void processReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), const std::string& reply = std::string()) override;
    void processError(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;

    // Attaches a window through the base, as a real manager does.
    bool attach(AbstractMainWindow* window) { return connectView(window); }

private:
    std::string m_name;
    BusLog& m_log;
};
