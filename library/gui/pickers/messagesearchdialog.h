#pragma once

#include "abstractsearchdialog.h"
#include "messagesearchtableview.h"

#include "messages3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserrequest3.pb.h"

// Searches the messages of one message folder of a user by a table of criteria: the messages
// the user owns there (select message) and those he received and filed there (select message
// user), two exchanges with tag 1 that go together and whose results are listed one after the
// other, in that order, whichever comes first. Each
// result row carries its Message under MessageRole; the caller reads selectedMessages() after
// an accepted modal::exec().
class MessageSearchDialog : public AbstractSearchDialog<MessageSearchTableView>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageSearchDialog)

public:
    MessageSearchDialog(int messageFolderId, int userId, QWidget* parent = nullptr);
    ~MessageSearchDialog() override;

    qelt::data::SelectMessageRequest getSelectMessageRequest() const;
    qelt::data::SelectMessageUserRequest getSelectMessageUserRequest() const;
    // The records of the selected result rows, in the order the table reports them.
    qelt::data::Messages selectedMessages() const;

public slots:
    void itemSelectionChanged() override;
    void reset() override;
    // Replaces the results by the owned and then the received messages found; each half that
    // fails adds no rows and the other still lists its own; a failure is told once, after both.
    void search() override;

private:
    // Lists the messages of the answer's reply behind those listed before.
    void appendMessages(
        const Answer& answer, const google::protobuf::RepeatedPtrField<qelt::data::Message>& messages);

    const int m_messageFolderId;
    const int m_userId;
};
