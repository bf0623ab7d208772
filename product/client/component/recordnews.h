#pragma once

#include "client/component/component.h"

// The news of records, for the whole client: a node between the service bus and the executive
// bus, joined after the view managers, so that it hears a reply once every window and manager has
// taken it. A delete the server carried out, whichever window sent it, and a window's own notice
// that a record is gone (recordgone::Request: a reply said so, a read-back or a read found
// nothing) both go down the executive bus as one event, recordgone::Event, which every window
// hears (AbstractMainWindow::recordGone). A write that created or changed a record goes down as
// one notice (RecordNotice: recordnews::Created, recordnews::Changed), which every window hears
// (AbstractMainWindow::recordChanged). No window calls another to tell it, and none listens for
// another window's replies.
class RecordNews : public Component
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordNews)

public:
    explicit RecordNews(QObject* parent);
    ~RecordNews() override;

    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
};
