/*
 * Turns what listeners hear on the bus into comparable records. The BusRecorder slots build a
 * BusEntry with the same factories that tests use for their expected entries, and append it to a
 * BusLog that several recorders may share. A position in that log therefore gives the order across
 * listeners. Equality and PrintTo let gtest compare whole logs and show the entries that differ.
 */
#include "busrecorder.h"

#include <tuple>
#include <utility>

BusEntry BusEntry::heardEvent(const std::string& listener, int major, int minor, const std::string& payload)
{
    return BusEntry {listener, Kind::Event, major, minor, payload, 0, 0, std::string()};
}

BusEntry BusEntry::heardReply(const std::string& listener, int major, int minor, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply)
{
    return BusEntry {listener, Kind::Reply, major, minor, request, majorErcode, minorErcode, reply};
}

BusEntry BusEntry::heardError(const std::string& listener, int major, int minor, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply)
{
    return BusEntry {listener, Kind::Error, major, minor, request, majorErcode, minorErcode, reply};
}

BusEntry BusEntry::heard(const std::string& listener, int major, int minor, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply)
{
    // Either code alone makes an error: (0, 0) gives Kind::Reply, while (3, 0) and (0, 5) both
    // give Kind::Error.
    return majorErcode == 0 && minorErcode == 0
        ? heardReply(listener, major, minor, request, 0, 0, reply)
        : heardError(listener, major, minor, request, majorErcode, minorErcode, reply);
}

BusEntry BusEntry::heardRequest(const std::string& listener, int major, int minor, const std::string& payload)
{
    return BusEntry {listener, Kind::Request, major, minor, payload, 0, 0, std::string()};
}

bool BusEntry::operator==(const BusEntry& other) const
{
    // The kind counts too, so heardReply and heardError built from the same values are unequal. A
    // field added to BusEntry must be added to both tuples, or differences in it pass unnoticed.
    return std::tie(listener, kind, major, minor, request, majorErcode, minorErcode, reply)
        == std::tie(other.listener, other.kind, other.major, other.minor, other.request, other.majorErcode,
            other.minorErcode, other.reply);
}

void PrintTo(const BusEntry& entry, std::ostream* out)
{
    // Payloads appear as sizes, since they may hold NUL bytes: an empty event (-3, 1) heard by
    // "first" prints as "first event(-3, 1, 0 bytes)". Entries that differ just in content of
    // equal length print alike.
    switch (entry.kind) {
    case BusEntry::Kind::Event:
        *out << entry.listener << " event(" << entry.major << ", " << entry.minor << ", "
             << entry.request.size() << " bytes)";
        break;
    case BusEntry::Kind::Reply:
    case BusEntry::Kind::Error:
        *out << entry.listener << (entry.kind == BusEntry::Kind::Reply ? " reply(" : " error(") << entry.major
             << ", " << entry.minor << ", " << entry.request.size() << " bytes, " << entry.majorErcode << ", "
             << entry.minorErcode << ", " << entry.reply.size() << " bytes)";
        break;
    case BusEntry::Kind::Request:
        *out << entry.listener << " request(" << entry.major << ", " << entry.minor << ", "
             << entry.request.size() << " bytes)";
        break;
    }
}

// The log is kept by reference and must outlive the recorder's last delivery.
BusRecorder::BusRecorder(std::string name, BusLog& log)
    : m_name(std::move(name))
    , m_log(log)
{ }

void BusRecorder::receiveEvent(
    common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event)
{
    m_log.entries.push_back(BusEntry::heardEvent(m_name, majorEvcode, minorEvcode, event));
}

void BusRecorder::receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    // The kind stays Reply whatever the error pair, so a reply with (3, 5) matches heardReply, not
    // heardError or heard.
    m_log.entries.push_back(
        BusEntry::heardReply(m_name, majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply));
}

void BusRecorder::receiveRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    m_log.entries.push_back(BusEntry::heardRequest(m_name, majorOpcode, minorOpcode, request));
}
