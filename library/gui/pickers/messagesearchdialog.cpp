/*
 * Searches one folder's messages for one user and shows the hits of two server requests in one
 * result table. search() clears the old rows, sends both requests at once and applies their
 * answers in a fixed order through appendMessages(), which makes each message a row carrying the
 * full record. An answer that is no longer wanted is dropped by its stillAsked() check.
 * selectedMessages() reads the records back from the selected cells, without asking the server
 * again.
 */
#include "messagesearchdialog.h"

#include "gui/window/appliedinorder.h"
#include "gui/window/directexchange.h"
#include "listselection_p.h"
#include "gui/itemdata.h"
#include "gui/linguist.h"
#include "gui/recordids.h"
#include "searchcriteria_p.h"
#include "searchtableview.h"

#include "core/proxy/messagereader.h"

#include "opcode.h"
#include "selectmessagereply3.pb.h"
#include "selectmessageuserreply3.pb.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVariant>

#include <functional>
#include <memory>

MessageSearchDialog::MessageSearchDialog(int messageFolderId, int userId, QWidget* parent)
    : AbstractSearchDialog<MessageSearchTableView>(parent)
    , m_messageFolderId(messageFolderId)
    , m_userId(userId)
{
    setWindowTitle(tr("WindowTitle"));
    // The four columns match the four texts appendMessages() gives each row, in the same order; a
    // change to one needs the other.
    m_resultTableWidget->setColumnCount(4);
    m_resultTableWidget->setHorizontalHeaderLabels({tr("MessageFrom"), tr("MessageSubject"),
        Linguist::tr("CreationDate"), Linguist::tr("ModificationDate")});
    // Sizes the columns once, by the headers alone, as no row is listed yet; it does not make them
    // follow later contents.
    m_resultTableWidget->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);

    connect(m_resultTableWidget, SIGNAL(itemSelectionChanged()), this, SLOT(itemSelectionChanged()));
    connect(m_buttonBox->button(QDialogButtonBox::Reset), SIGNAL(clicked()), this, SLOT(reset()));
    connect(m_buttonBox->button(QDialogButtonBox::Apply), SIGNAL(clicked()), this, SLOT(search()));
}

MessageSearchDialog::~MessageSearchDialog() = default;

qelt::data::SelectMessageRequest MessageSearchDialog::getSelectMessageRequest() const
{
    qelt::data::SelectMessageRequest request;
    request.set_message_folder_id(m_messageFolderId);
    request.set_message_user_id(m_userId);
    request.set_logical_operator(allCriteria() ? qelt::data::SelectMessageRequest::LOGICAL_AND
                                               : qelt::data::SelectMessageRequest::LOGICAL_OR);
    searchcriteria::addMessageCriteria(
        request, searchcriteria::readCriteria(*m_criteriaTableView->getStandardItemModel()));
    return request;
}

// Asks with the same folder, user and criteria as getSelectMessageRequest(), but this request type
// has its own field names and its own operator enum. A new search option therefore has to go into
// both methods.
qelt::data::SelectMessageUserRequest MessageSearchDialog::getSelectMessageUserRequest() const
{
    qelt::data::SelectMessageUserRequest request;
    request.set_message_user_message_folder_id(m_messageFolderId);
    request.set_message_user_user_id(m_userId);
    request.set_logical_operator(allCriteria() ? qelt::data::SelectMessageUserRequest::LOGICAL_AND
                                               : qelt::data::SelectMessageUserRequest::LOGICAL_OR);
    searchcriteria::addMessageCriteria(
        request, searchcriteria::readCriteria(*m_criteriaTableView->getStandardItemModel()));
    return request;
}

void MessageSearchDialog::itemSelectionChanged()
{
    AbstractSearchDialogBase::itemSelectionChanged();
}

void MessageSearchDialog::reset()
{
    AbstractSearchDialogBase::reset();
}

void MessageSearchDialog::search()
{
    m_resultTableWidget->setFocus();
    // The old rows go before any answer comes, so hits of earlier criteria are not mixed with new
    // ones, and a search whose halves both fail leaves the table empty.
    clearResults();
    // Both halves go at once; each lists what it found, the owned messages first, and a half that
    // failed is told once, after the other was listed.
    const std::function<bool()> stillAsked = startSearch();
    // Each callback takes its place when it is passed to next(), so the owned messages are applied
    // first even if the other answer arrives earlier. The second callback relies on this when it
    // reads the failure.
    const AppliedInOrder inOrder;
    // Shared by the two callbacks, which can run after search() has returned.
    const auto failure = std::make_shared<QString>();
    using Messages = Typed<qelt::data::SelectMessageReply>;
    using Received = Typed<qelt::data::SelectMessageUserReply>;
    listselection::sendListing(getSelectMessageRequest())
        .then(this, inOrder.next<Messages>([this, stillAsked, failure](const Messages& answer) {
            if (!stillAsked())
                return;
            if (const auto* reply = answer.reply(); answer.done() && reply)
                appendMessages(answer, reply->message());
            else
                *failure = answer.whyNotDone();
        }));
    listselection::sendListing(getSelectMessageUserRequest())
        .then(this, inOrder.next<Received>([this, stillAsked, failure](const Received& answer) {
            if (!stillAsked())
                return;
            // A reason left by the first half is kept: if both fail, only that one is told. If
            // just the first failed, it is still told here, behind the rows of the second.
            if (const auto* reply = answer.reply(); answer.done() && reply)
                appendMessages(answer, reply->message());
            else if (failure->isEmpty())
                *failure = answer.whyNotDone();
            // Told once what was found is in.
            if (!failure->isEmpty())
                afterResults([this, failure] { tellSearchFailed(*failure); });
        }));
}

void MessageSearchDialog::appendMessages(
    const Answer& answer, const google::protobuf::RepeatedPtrField<qelt::data::Message>& messages)
{
    // The messages are part of the reply, so a shared pointer to it goes along and keeps them
    // alive for as long as it is held.
    listResults(std::shared_ptr<const void>(answer.judged.reply),
        recordids::Listable(
            messages, [](const qelt::data::Message& message) { return message.message_id(); },
            "MessageSearchDialog: messages"),
        [this](const qelt::data::Message& message) {
            const MessageReader reader(message);
            // The whole message is stored under MessageRole, the role selectedMessages() reads.
            appendResultRow({QString::fromStdString(reader.senderDisplayNameAlphabetical()),
                                QString::fromStdString(message.message_subject()),
                                searchcriteria::localDateText(message.message_creation_date()),
                                searchcriteria::localDateText(message.message_modification_date())},
                MessageRole, QVariant::fromValue(message));
        });
}

qelt::data::Messages MessageSearchDialog::selectedMessages() const
{
    qelt::data::Messages messages;
    for (const QTableWidgetItem* item : m_resultTableWidget->selectedItems()) {
        // A cell with nothing under MessageRole gives an invalid QVariant, whose type does not
        // match, so it adds no message. With no selection the result is an empty listing.
        const QVariant record = item->data(MessageRole);
        if (record.metaType() == QMetaType::fromType<qelt::data::Message>())
            *messages.add_message() = record.value<qelt::data::Message>();
    }
    return messages;
}
