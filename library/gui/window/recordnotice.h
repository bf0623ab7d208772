#pragma once

#include "recordgone.h"

#include "component/common.h"

#include <memory>
#include <optional>
#include <string>

namespace google::protobuf {
class Message;
}

// What the client learnt of a record: created, changed or gone. It is the news every window of
// the client hears, once, whichever window learnt it (AbstractMainWindow::recordNews). A write the
// server carried out becomes one notice on the component bus, built from the request and its reply
// alone: the kind of record and its ids, and the record as the write carried it (a create's with
// the id the server gave it; a change's with only the fields it changed; a delete's with none). A
// record's end that a window learns itself (a reply or a read saying the record no longer exists)
// becomes the same notice (AbstractMainWindow::announceGone). No window listens for another
// window's requests or replies.
struct RecordNotice
{
    enum class Change {
        Created = 1,
        Changed = 2,
        Gone = 3,
    };

    Change change = Change::Changed;
    // The kind and ids of the record.
    GoneRecord ids;
    // The record as the write carried it; none for a record that is gone.
    std::shared_ptr<const google::protobuf::Message> record;

    template <typename Record> const Record* as() const { return dynamic_cast<const Record*>(record.get()); }

    // The notice that the record is gone.
    static RecordNotice gone(const GoneRecord& ids);

    // The notice of a write the server carried out (its reply judged Done): nothing for a write
    // that creates, changes or deletes no record the windows show.
    static std::optional<RecordNotice> ofWrite(
        common::Opcode majorOpcode, const std::string& request, const std::string& reply);

    // The notice as the bus carries it (event code: recordnews::Created or Changed, or
    // recordgone::Event; minor: the kind; payload), and back; nothing for an event that names
    // none.
    common::Evcode event() const;
    std::string payload() const;
    static std::optional<RecordNotice> fromBus(
        common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& payload);
};

namespace recordnews {

constexpr common::Evcode Created = -68;
constexpr common::Evcode Changed = -69;

} // namespace recordnews
