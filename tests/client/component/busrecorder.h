#pragma once

#include "component/common.h"

#include <QObject>

#include <ostream>
#include <string>
#include <vector>

// One thing a listener heard on the bus, in the order heard.
struct BusEntry
{
    enum class Kind { Event, Reply, Error, Request };

    std::string listener;
    Kind kind;
    int major;
    int minor;
    std::string request; // the event's payload for events
    int majorErcode = 0;
    int minorErcode = 0;
    std::string reply;

    static BusEntry heardEvent(const std::string& listener, int major, int minor, const std::string& payload);
    static BusEntry heardReply(const std::string& listener, int major, int minor, const std::string& request,
        int majorErcode, int minorErcode, const std::string& reply);
    // A reply with a non-zero error pair.
    static BusEntry heardError(const std::string& listener, int major, int minor, const std::string& request,
        int majorErcode, int minorErcode, const std::string& reply);
    // A reply, an error when its pair is not (0, 0).
    static BusEntry heard(const std::string& listener, int major, int minor, const std::string& request,
        int majorErcode, int minorErcode, const std::string& reply);
    static BusEntry heardRequest(
        const std::string& listener, int major, int minor, const std::string& payload);

    bool operator==(const BusEntry& other) const;
};

void PrintTo(const BusEntry& entry, std::ostream* out);

// What several listeners heard, in one sequence.
struct BusLog
{
    std::vector<BusEntry> entries;
};

// A listener that writes what it hears into a shared log under its own name.
class BusRecorder : public QObject
{
    Q_OBJECT

public:
    BusRecorder(std::string name, BusLog& log);

    // Hears the three deliver signals of a node (a component, a connector or a window).
    template <class Node> void listenTo(Node* node)
    {
        connect(node, &Node::deliverEvent, this, &BusRecorder::receiveEvent);
        connect(node, &Node::deliverReply, this, &BusRecorder::receiveReply);
        connect(node, &Node::deliverRequest, this, &BusRecorder::receiveRequest);
    }

public slots:
    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event);
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply);
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request);

private:
    std::string m_name;
    BusLog& m_log;
};
