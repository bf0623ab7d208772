#include "messageeditorview_p.h"

#include "messagewindow_p.h"

#include "gui/pickers/selectusersdialog.h"
#include "gui/window/actionjob.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"

#include "deletemessageuserrequest3.pb.h"
#include "insertmessageuserrequest3.pb.h"
#include "opcode.h"
#include "tag.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QStatusBar>

#include <algorithm>
#include <iterator>
#include <memory>
#include <tuple>
#include <vector>

// The recipients of a message in its editor: its To, Cc and Bcc lines, read as the window opens,
// and the users added to or removed from them, each change sent as it is made.

namespace {

using messageeditorwindow::nowText;

// Users ordered by id, a user without an id before every user with one.
bool userIdLess(const qelt::data::User& lhs, const qelt::data::User& rhs)
{
    return std::make_tuple(lhs.has_user_id(), lhs.user_id())
        < std::make_tuple(rhs.has_user_id(), rhs.user_id());
}

std::vector<qelt::data::User> sortedUsers(const qelt::data::Users& users)
{
    std::vector<qelt::data::User> sorted(users.user().begin(), users.user().end());
    std::stable_sort(sorted.begin(), sorted.end(), userIdLess);
    return sorted;
}

} // namespace

void MessageEditorView::addressLineEditTextChanged(const QString&)
{
    writes().update();
}

void MessageEditorView::addUsersTo()
{
    pickRecipients(qelt::data::Message::TO);
}

void MessageEditorView::addUsersCc()
{
    pickRecipients(qelt::data::Message::CC);
}

void MessageEditorView::addUsersBcc()
{
    pickRecipients(qelt::data::Message::BCC);
}

void MessageEditorView::readRecipients(std::function<void(bool)> then)
{
    std::vector<qelt::data::Message_ufield> unknown;
    for (const qelt::data::Message_ufield field :
        {qelt::data::Message::TO, qelt::data::Message::CC, qelt::data::Message::BCC}) {
        if (!m_recipients[std::size_t(field)])
            unknown.push_back(field);
    }
    if (unknown.empty()) {
        if (then)
            QMetaObject::invokeMethod(
                this, [then] { then(true); }, Qt::QueuedConnection);
        return;
    }
    // The fields' reads go together, as one job; `then` runs once the last has landed, the
    // failure (told once) with it. The user's Cancel kills the job, which tells it.
    const auto why = std::make_shared<QString>();
    ActionJob::run(
        this,
        [this, unknown, why](const std::shared_ptr<ActionJob>& job) {
            for (const qelt::data::Message_ufield field : unknown) {
                job->add<MessageUsers>(
                    ReadMessageUsers(m_message.message_id(), field), [this, field, why](const MessageUsers& read) {
                        if (read.whyNotRead.isEmpty()) {
                            m_recipients[std::size_t(field)] = read.users;
                            showRecipients(field);
                        } else if (why->isEmpty()) {
                            *why = read.whyNotRead;
                        }
                    });
            }
        },
        [this, why, then](const ActionJob::Result& result) {
            if (!result.cancelled && !why->isEmpty())
                statusBar()->showMessage(messagewindow::RecipientsNotReadText(*why));
            if (then)
                then(why->isEmpty() && !result.cancelled);
        });
}

RequestLedger::ReadBack MessageEditorView::recipientsReadBack()
{
    // A recipient added or removed without a reply: the lines are read again as the server holds
    // them.
    return [this](std::function<void(ReadBack)> learnt) {
        m_recipients.fill(std::nullopt);
        readRecipients([learnt](bool known) { learnt(known ? ReadBack::Learnt : ReadBack::Failed); });
    };
}

void MessageEditorView::showRecipients(qelt::data::Message_ufield field)
{
    QLineEdit* const lines[] = {m_toLineEdit, m_ccLineEdit, m_bccLineEdit};
    const std::optional<qelt::data::Users>& users = m_recipients[std::size_t(field)];
    messagewindow::ShowNamesLine(lines[field], users ? FormatUserNames(*users) : QString());
    writes().update();
}

void MessageEditorView::removeRecipient(int userId)
{
    // Whichever field holds him.
    for (const qelt::data::Message_ufield field :
        {qelt::data::Message::TO, qelt::data::Message::CC, qelt::data::Message::BCC}) {
        std::optional<qelt::data::Users>& held = m_recipients[std::size_t(field)];
        if (!held)
            continue;
        auto* users = held->mutable_user();
        const auto gone = std::remove_if(users->begin(), users->end(),
            [userId](const qelt::data::User& user) { return user.user_id() == userId; });
        if (gone == users->end())
            continue;
        users->erase(gone, users->end());
        showRecipients(field);
    }
}

void MessageEditorView::pickRecipients(qelt::data::Message_ufield field)
{
    // The picker offers the recipients the window holds: those of the field chosen, and none of
    // the two others. Fields not read yet are read first.
    if (!m_recipients[0] || !m_recipients[1] || !m_recipients[2]) {
        readRecipients([this, field](bool known) {
            if (known)
                pickRecipients(field);
        });
        return;
    }
    SelectUsersDialog dialog(this);
    for (const qelt::data::User& user : m_recipients[std::size_t(field)]->user())
        dialog.addUser(user);
    // A user stands in one field only: those of the two other fields are not offered.
    for (int other = qelt::data::Message::TO; other <= qelt::data::Message::BCC; ++other) {
        if (other == field)
            continue;
        for (const qelt::data::User& user : m_recipients[std::size_t(other)]->user())
            dialog.addExcludedUser(user.user_id());
    }
    dialog.init();
    if (modal::exec(dialog) != QDialog::Accepted || !m_recipients[std::size_t(field)])
        return;

    const qelt::data::Users selected = dialog.selectedUsers();
    const std::vector<qelt::data::User> chosen = sortedUsers(selected);
    const std::vector<qelt::data::User> before = sortedUsers(*m_recipients[std::size_t(field)]);
    std::vector<qelt::data::User> kept;
    std::set_intersection(
        chosen.begin(), chosen.end(), before.begin(), before.end(), std::back_inserter(kept), userIdLess);
    std::vector<qelt::data::User> added;
    std::set_difference(
        chosen.begin(), chosen.end(), kept.begin(), kept.end(), std::back_inserter(added), userIdLess);
    std::vector<qelt::data::User> removed;
    std::set_difference(
        before.begin(), before.end(), kept.begin(), kept.end(), std::back_inserter(removed), userIdLess);
    // Every change goes in this turn, one action; the line shows each once the server has done
    // it, and the changes not done are told once, when the last has landed.
    ActionJob::run(this, [this, added, removed, field](const std::shared_ptr<ActionJob>& job) {
        insertUsers(job, added, field);
        deleteUsers(job, removed);
    });
}

void MessageEditorView::insertUsers(const std::shared_ptr<ActionJob>& job,
    const std::vector<qelt::data::User>& users, qelt::data::Message_ufield field)
{
    for (const qelt::data::User& user : users) {
        qelt::data::InsertMessageUserRequest request;
        qelt::data::Message* recipient = request.mutable_message();
        recipient->set_message_user_message_id(m_message.message_id());
        recipient->set_message_user_user_id(user.user_id());
        recipient->set_message_user_message_folder_id(user.user_message_folder_id());
        recipient->set_message_user_field(field);
        recipient->set_message_user_properties(0);
        recipient->set_message_user_creation_date(nowText());
        // His names go with the request along the bus, not to the server: the news of the
        // recipient added tells the other windows whom to name, so that none reads it again.
        qelt::data::User* named = recipient->mutable_message_recipient();
        named->set_user_id(user.user_id());
        if (user.has_user_first_name())
            named->set_user_first_name(user.user_first_name());
        if (user.has_user_middle_name())
            named->set_user_middle_name(user.user_middle_name());
        if (user.has_user_last_name())
            named->set_user_last_name(user.user_last_name());
        job->add(requests().send(
                     common::tag::Plain, request, tr("RecipientsNotSavedWarning"), recipientsReadBack()),
            [this, job, user, field](const Answer& answer) {
                // The line shows the user picked once the server holds him, after those it held.
                std::optional<qelt::data::Users>& held = m_recipients[std::size_t(field)];
                if (answer.done() && held) {
                    const auto& listed = held->user();
                    if (std::none_of(listed.begin(), listed.end(),
                            [&user](const qelt::data::User& one) { return one.user_id() == user.user_id(); }))
                        *held->add_user() = user;
                    showRecipients(field);
                }
                job->noteIfNotDone(answer);
            });
    }
}

void MessageEditorView::deleteUsers(
    const std::shared_ptr<ActionJob>& job, const std::vector<qelt::data::User>& users)
{
    // A recipient removed leaves his line with the news of his copy's end (recordNews).
    for (const qelt::data::User& user : users) {
        qelt::data::DeleteMessageUserRequest request;
        request.set_message_user_message_id(m_message.message_id());
        request.set_message_user_user_id(user.user_id());
        job->add(requests().send(
                     common::tag::Plain, request, tr("RecipientsNotSavedWarning"), recipientsReadBack()),
            [job](const Answer& answer) { job->noteIfNotDone(answer); });
    }
}
