#include "recorders.h"

#include <utility>

RecordingWindow::RecordingWindow(std::string name, BusLog& log)
    : AbstractMainWindow(nullptr)
    , m_name(std::move(name))
    , m_log(log)
{ }

void RecordingWindow::receiveEvent(
    common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event)
{
    m_log.entries.push_back(BusEntry::heardEvent(m_name, majorEvcode, minorEvcode, event));
}

void RecordingWindow::receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    // Every reply the window hears on the bus, its own among them: the recorder sends nothing
    // with a continuation.
    m_log.entries.push_back(
        BusEntry::heard(m_name, majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply));
    if (onReply)
        onReply();
}

RecordingManager::RecordingManager(ApplicationComponent* applicationComponent, std::string name, BusLog& log)
    : AbstractViewManager(applicationComponent)
    , m_name(std::move(name))
    , m_log(log)
{ }

void RecordingManager::receiveEvent(
    common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event)
{
    m_log.entries.push_back(BusEntry::heardEvent(m_name, majorEvcode, minorEvcode, event));
}

void RecordingManager::receiveRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    m_log.entries.push_back(BusEntry::heardRequest(m_name, majorOpcode, minorOpcode, request));
}

void RecordingManager::processReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply)
{
    m_log.entries.push_back(BusEntry::heardReply(m_name, majorOpcode, minorOpcode, request, 0, 0, reply));
}

void RecordingManager::processError(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    m_log.entries.push_back(
        BusEntry::heardError(m_name, majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply));
}
