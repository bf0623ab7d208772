#include "messageeditorview_p.h"

#include "messagewindow_p.h"

#include "client/view/storedrecord_p.h"

#include "deletemessagerequest3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "insertmessageuserrequest3.pb.h"
#include "opcode.h"
#include "updatemessagerequest3.pb.h"

#include <QLineEdit>
#include <QTextDocument>

// The message editor's read-back: what became of the writes of the window whose reply did not
// come, learnt once the server answers again.

void MessageEditorView::readBack(const RequestLedger::Request& write, std::function<void(ReadBack)> learnt)
{
    namespace op = common::opcode;
    if (write.majorOpcode == op::InsertMessageUser || write.majorOpcode == op::DeleteMessageUser) {
        // A recipient added or removed without a reply: the lines are read again as the server
        // holds them.
        m_recipients.fill(std::nullopt);
        readRecipients([learnt](bool known) { learnt(known ? ReadBack::Learnt : ReadBack::Failed); });
        return;
    }
    if (write.majorOpcode == op::DeleteMessage) {
        // The user's Discard whose reply did not come: the message gone, the window goes as
        // discarded; still there, his text is as unsaved as it was.
        storedrecord::message(m_message.message_id())
            .then(this, [this, learnt](const storedrecord::Stored<qelt::data::Message>& stored) {
                if (stored.record) {
                    if (!requests().waits(op::DeleteMessage))
                        discardFailed();
                    learnt(ReadBack::Learnt);
                    return;
                }
                learnt(learntMissing(stored.missing.gone));
            });
        return;
    }
    qelt::data::UpdateMessageRequest update;
    if (write.majorOpcode != op::UpdateMessage || !update.ParseFromString(write.payload)
        || update.message().message_id() != m_message.message_id()) {
        learnt(ReadBack::Learnt);
        return;
    }
    const std::string sent = update.message().message_body();
    storedrecord::message(m_message.message_id())
        .then(this, [this, sent, learnt](const storedrecord::Stored<qelt::data::Message>& read) {
            if (!read.record) {
                learnt(learntMissing(read.missing.gone));
                return;
            }
            // The message is still there: a discard whose outcome was unknown did not delete it
            // (one still on its way is judged when its reply comes).
            if (!requests().waits(op::DeleteMessage))
                discardFailed();
            QTextDocument* document = m_editor->document();
            // The store is laid under the user's text: saved when the store holds what the save
            // sent and the user typed nothing since; his, and unsaved, when he typed on.
            qelt::data::Message stored = *read.record;
            if (stored.message_body() == sent && document->toHtml().toUtf8().toStdString() == sent)
                document->setModified(false);
            stored.clear_message_parent_chain_cache();
            stored.clear_message_chain_cache();
            m_message = stored;
            utils::SetShownText(m_subjectLineEdit, QString::fromStdString(m_message.message_subject()));
            modificationChanged(document->isModified());
            learnt(ReadBack::Learnt);
        });
}
