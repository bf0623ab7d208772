/*
 * Appends what a window or a view manager hears on the bus to a log that both share, each entry
 * carrying the listener's name. Entries land in call order, so one log shows who heard what first.
 * The log is held by reference and must outlive its recorders.
 */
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
    m_log.entries.push_back(
        BusEntry::heard(m_name, majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply));
    // The entry is already in the log, so the callback can read it. An unset callback is skipped,
    // since calling an empty std::function throws.
    if (onReply)
        onReply();
}

void RecordingWindow::recordNews(const RecordNotice& notice)
{
    // The kind serves as the minor code, so the entry compares equal to one logged for the same
    // event by receiveEvent.
    m_log.entries.push_back(
        BusEntry::heardEvent(m_name, notice.event(), int(notice.ids.kind), notice.payload()));
    // This override replaces the base's handling, which would not run without this call.
    AbstractMainWindow::recordNews(notice);
}

RecordingManager::RecordingManager(ApplicationComponentBase* bus, std::string name, BusLog& log)
    : AbstractViewManager(bus)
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
    // Nothing is passed to the base class, so a request has no effect here beyond its entry.
    m_log.entries.push_back(BusEntry::heardRequest(m_name, majorOpcode, minorOpcode, request));
}

void RecordingManager::receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    m_log.entries.push_back(
        BusEntry::heard(m_name, majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply));
}
