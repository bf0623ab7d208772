#include "messageeditorview_p.h"

#include "messagewindow_p.h"

#include "client/view/savedtext_p.h"
#include "client/view/storedrecord_p.h"
#include "gui/utils.h"
#include "gui/window/requestledger.h"

#include "opcode.h"

#include <QLineEdit>
#include <QTextDocument>

// What the message editor learns of its message: the news of what this window or another changed
// or ended, and the read-back of its own writes whose reply did not come, each named with its
// send.

std::optional<GoneRecord> MessageEditorView::shownRecord() const
{
    return GoneRecord::message(m_message.message_id());
}

void MessageEditorView::recordNews(const RecordNotice& notice)
{
    if (notice.change == RecordNotice::Change::Gone) {
        // A recipient removed from the message leaves his line.
        if (notice.ids.kind == GoneRecord::Kind::ReceivedMessage && notice.ids.id == m_message.message_id())
            removeRecipient(notice.ids.userId);
        else
            TextEditorView<MessageEditor>::recordNews(notice);
        return;
    }
    const auto* changed = notice.as<qelt::data::Message>();
    if (notice.change != RecordNotice::Change::Changed || notice.ids.kind != GoneRecord::Kind::Message
        || !changed || changed->message_id() != m_message.message_id())
        return;
    // The body is the user's, saved or not: only this window's own save decides on it.
    qelt::data::Message carried = *changed;
    carried.clear_message_body();
    takeStored(carried, false);
}

void MessageEditorView::takeStored(const qelt::data::Message& stored, bool whole)
{
    qelt::data::Message read = stored;
    read.clear_message_parent_chain_cache();
    read.clear_message_chain_cache();
    if (whole) {
        // The message is still there: a discard whose outcome was unknown did not delete it (one
        // still on its way is judged when its reply comes).
        if (!requests().waits(common::opcode::DeleteMessage))
            discardFailed();
        m_message = read;
    } else {
        read.clear_message_body();
        m_message.MergeFrom(read);
    }
    utils::SetShownText(m_subjectLineEdit, QString::fromStdString(m_message.message_subject()));
    modificationChanged(m_editor->document()->isModified());
}

std::unique_ptr<SavedText<qelt::data::Message>> MessageEditorView::savedText()
{
    SavedText<qelt::data::Message>::Hooks hooks;
    hooks.read = [this] { return storedrecord::message(m_message.message_id()); };
    hooks.body
        = [](const qelt::data::Message& message) -> const std::string& { return message.message_body(); };
    hooks.text = [this] { return m_editor->document(); };
    hooks.take = [this](const qelt::data::Message& stored, bool whole) { takeStored(stored, whole); };
    return std::make_unique<SavedText<qelt::data::Message>>(this, std::move(hooks));
}

RequestLedger::ReadBack MessageEditorView::discardReadBack()
{
    // The user's Discard whose reply did not come: the message gone, the window goes as
    // discarded; still there, his text is as unsaved as it was.
    return [this](std::function<void(ReadBack)> learnt) {
        storedrecord::message(m_message.message_id())
            .then(this, [this, learnt](const storedrecord::Stored<qelt::data::Message>& stored) {
                if (!stored.record) {
                    learnt(learntMissing(stored.missing.gone));
                    return;
                }
                if (!requests().waits(common::opcode::DeleteMessage))
                    discardFailed();
                learnt(ReadBack::Learnt);
            });
    };
}
