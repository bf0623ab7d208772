/*
 * Re-emits a recordgone::Request as a recordgone::Event with its minor opcode and payload
 * unchanged, provided GoneRecord::fromBus accepts them; other requests stop here.
 */
#include "recordnews.h"

#include "gui/window/recordgone.h"

RecordNews::RecordNews(QObject* parent)
    : Component(parent)
{ }

RecordNews::~RecordNews() = default;

void RecordNews::receiveRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    if (majorOpcode == recordgone::Request && GoneRecord::fromBus(minorOpcode, request))
        emit deliverEvent(recordgone::Event, minorOpcode, request);
}
