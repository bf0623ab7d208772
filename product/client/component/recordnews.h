#pragma once

#include "client/component/component.h"

// The news of a record's end that a window learnt itself, for the whole client: a node between
// the service bus and the executive bus. A window that learns from a reply, a read-back or a read
// that its record is gone tells the client with the local request recordgone::Request, and the
// news goes down the executive bus as the event every window hears (AbstractMainWindow::
// recordNews), as the news of a write the server carried out does (the server gateway tells that
// one). No window calls another to tell it, and none listens for another window's replies.
class RecordNews : public Component
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordNews)

public:
    explicit RecordNews(QObject* parent);
    ~RecordNews() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
};
