// The message browser's listing: the folders and the two lists of messages (its own and those it
// received) asked together, and shown in the order asked once each has come; a listing refused
// or failed is said by its name, never taken as empty, and over the pane when no list of messages
// came.

#include "messagebrowserview.h"

#include "messagebrowseroptionsdialog.h"
#include "messagewindow_p.h"

#include "core/lib/registry.h"
#include "gui/itemdata.h"
#include "gui/linguist.h"
#include "gui/waitcursor.h"
#include "gui/window/directexchange.h"
#include "gui/window/focusedrow.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "gui/window/requestledger.h"

#include "opcode.h"
#include "selectmessagefolderreply3.pb.h"
#include "selectmessagefolderrequest3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"
#include "tag.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QStatusBar>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

int rootFolderId()
{
    return Registry::instance()->getUser().user_message_folder_id();
}

// Adds the rows of a listing of messages, the user's own or those he received, in one batch.
template <typename Reply>
void addMessages(MessageBrowserMainPaneTreeWidget& pane, const Typed<Reply>& answer, const char* what)
{
    const MessageBrowserMainPaneTreeWidget::Batch batch(pane);
    pane.addMessageItems(
        answer, [](const Reply& reply) -> const auto& { return reply.message(); }, messagewindow::MessageIdOf,
        what);
}

} // namespace

struct MessageBrowserView::Listing
{
    int number = 0; // of the load: only the window's latest is applied
    int mode = 0; // the mode the load ends in
    // The answers of the listings, in the order they were asked, each with what puts its rows
    // in; each is applied once those before it were.
    struct Listed
    {
        Answer answer;
        std::function<void()> rows;
    };
    std::vector<std::optional<Listed>> answers;
    std::size_t applied = 0;
    // What of the load could not be read, one text a listing, as the status bar says it.
    QStringList notRead;
    // Whether a list of messages was read, and why the first that could not be was not: with
    // none read, the pane says why it is empty.
    bool messagesRead = false;
    QString whyMessagesNotRead;
};

std::shared_ptr<MessageBrowserView::Listing> MessageBrowserView::startListing(int mode)
{
    const auto listing = std::make_shared<Listing>();
    listing->number = ++m_listings;
    listing->mode = mode;
    m_listing = listing;
    // The names of the rows are read once every listing of the load is shown.
    m_mainPane->holdRecipients();
    return listing;
}

template <typename Request>
void MessageBrowserView::list(const std::shared_ptr<Listing>& listing, const Request& request)
{
    const std::size_t index = listing->answers.size();
    listing->answers.emplace_back();
    requests()
        .send(common::tag::Plain, request)
        .then(this, [this, listing, index](const AnswerTo<Request>& answer) {
            listing->answers[index] = Listing::Listed {answer, [this, answer] { showListed(answer); }};
            applyListings(listing);
        });
}

void MessageBrowserView::applyListings(const std::shared_ptr<Listing>& listing)
{
    // A load started since has emptied the panes: this one shows nothing.
    if (listing->number != m_listings)
        return;
    while (listing->applied < listing->answers.size() && listing->answers[listing->applied]) {
        const Listing::Listed& listed = *listing->answers[listing->applied++];
        applyListing(*listing, listed.answer, listed.rows);
    }
    if (listing->applied < listing->answers.size())
        return;
    // The last listing is in: the names of its rows follow, those in view first, outside this
    // action, which ends here with its rows shown.
    if (listing->notRead.isEmpty())
        takeBackFailure(m_listingFailure);
    else if (!listing->messagesRead && !listing->whyMessagesNotRead.isEmpty())
        // Nothing of the messages came: the pane must not look like an empty folder.
        panenotice::show(m_mainPane, Linguist::tr("ListingNotReadPane").arg(listing->whyMessagesNotRead));
    finishListLoad();
    m_mainPane->releaseRecipients();
    setMode(listing->mode);
    // The keyboard comes to the rows in the listing's mode: the row it comes to is chosen in it.
    if (m_mainPane->topLevelItemCount() > 0) {
        m_mainPane->setFocus();
        m_mainPane->focusedRow()->choose();
    }
}

void MessageBrowserView::applyListing(
    Listing& listing, const Answer& answer, const std::function<void()>& rows)
{
    // A listing is judged by the whole answer: one refused or failed is told as the part of the
    // load it is, never taken as empty, and what the others listed shows.
    if (!answer.done()) {
        // The user's Cancel is no failure: what came stays, and the status line says it.
        if (tellIfCancelled(answer))
            return;
        listing.notRead << notListedText(answer.request.majorOpcode, answer.whyNotDone());
        if (answer.request.majorOpcode != common::opcode::SelectMessageFolder
            && listing.whyMessagesNotRead.isEmpty())
            listing.whyMessagesNotRead = answer.whyNotDone();
        tellListingFailed(listing.notRead.join(QLatin1Char(' ')));
        return;
    }
    if (answer.request.majorOpcode != common::opcode::SelectMessageFolder) {
        listing.messagesRead = true;
        panenotice::clear(m_mainPane);
    }
    utils::WaitCursor waitCursor(true);
    rows();
}

void MessageBrowserView::showListed(const Typed<qelt::data::SelectMessageFolderReply>& answer)
{
    directexchange::forEachListed(
        answer, [](const qelt::data::SelectMessageFolderReply& reply) -> const auto& {
            return reply.message_folder();
        },
        messagewindow::MessageFolderIdOf, "MessageBrowserView: message folders",
        [this](const qelt::data::MessageFolder& folder) { emit addMessageFolderItem(folder); });
}

void MessageBrowserView::showListed(const Typed<qelt::data::SelectMessageReply>& answer)
{
    addMessages(*m_mainPane, answer, "MessageBrowserView: messages");
    m_mainPane->whenListed([this] { viewPermissionsToggled(m_viewPermissionsAction->isChecked()); });
}

void MessageBrowserView::showListed(const Typed<qelt::data::SelectMessageUserReply>& answer)
{
    addMessages(*m_mainPane, answer, "MessageBrowserView: received messages");
}

QString MessageBrowserView::notListedText(common::Opcode opcode, const QString& reason)
{
    switch (opcode) {
    case common::opcode::SelectMessageFolder:
        return tr("MessageFoldersNotListed").arg(reason);
    case common::opcode::SelectMessage:
        return tr("SentMessagesNotListed").arg(reason);
    case common::opcode::SelectMessageUser:
        return tr("ReceivedMessagesNotListed").arg(reason);
    default:
        return tr("MessagesNotListed") + QLatin1Char(' ') + reason;
    }
}

void MessageBrowserView::selectMessages(
    const std::shared_ptr<Listing>& listing, int messageFolderId, bool restrictToFolder)
{
    qelt::data::SelectMessageRequest own;
    own.set_message_user_id(messagewindow::SessionUserId());
    if (restrictToFolder)
        own.set_message_folder_id(messageFolderId);
    list(listing, own);

    qelt::data::SelectMessageUserRequest received;
    received.set_message_user_user_id(messagewindow::SessionUserId());
    if (restrictToFolder)
        received.set_message_user_message_folder_id(messageFolderId);
    list(listing, received);
}

void MessageBrowserView::finishListLoad()
{
    if (m_mainPane->topLevelItemCount() == 0)
        return;
    m_mainPane->scrollToTop();
    // The keyboard comes to the top row, in view. With updates off the view repaints the page
    // instead of finding where the row current before lies, which would size every row above it.
    m_mainPane->setUpdatesEnabled(false);
    m_mainPane->clearSelection();
    m_mainPane->setCurrentItem(m_mainPane->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    m_mainPane->setUpdatesEnabled(true);
}

void MessageBrowserView::messagesSelected()
{
    const int activationMode = MessageBrowserOptionsDialog::GetActivationMode();
    saveAllMessages();
    const int root = rootFolderId();
    emit resetSidePane();
    emit resetMainPane(root);
    emit resetMessageViewerPane();
    m_listsEveryMessage = activationMode != MessageBrowserOptionsDialog::ShowMessagesNotAssignedToFolders;

    // The folders and both lists of messages go together, and are shown in this order.
    const std::shared_ptr<Listing> listing = startListing(modeMessagesSelected);
    qelt::data::SelectMessageFolderRequest folders;
    folders.set_message_folder_user_id(messagewindow::SessionUserId());
    folders.set_message_folder_parent_id(root);
    list(listing, folders);
    selectMessages(listing, root, !m_listsEveryMessage);
}

void MessageBrowserView::messageFolderItemSelected(const qelt::data::MessageFolder& messageFolder)
{
    saveAllMessages();
    m_listsEveryMessage = false;
    emit resetMainPane(messageFolder.message_folder_id());
    emit resetMessageViewerPane();
    selectMessages(startListing(modeMessageFolderSelected), messageFolder.message_folder_id(), true);
}

bool MessageBrowserView::listingUnderWay() const
{
    const std::shared_ptr<Listing> listing = m_listing.lock();
    return listing && listing->number == m_listings && listing->applied < listing->answers.size();
}

void MessageBrowserView::viewRefresh()
{
    // The load on its way brings the lists as they are now: a second press asks nothing more.
    if (listingUnderWay())
        return;
    QTreeWidgetItem* item = m_sidePane->getSelectedTreeWidgetItem();
    if (item) {
        const QVariant value = item->data(0, MessageFolderRole);
        if (item->type() == MessageFolderItemType && value.canConvert<qelt::data::MessageFolder>())
            messageFolderItemSelected(value.value<qelt::data::MessageFolder>());
        else if (item == m_sidePane->getRootItem())
            messagesSelected();
    } else {
        emit showPanes();
    }
    m_mainPane->setFocus();
}

void MessageBrowserView::viewPermissionsToggled(bool checked)
{
    m_mainPane->showPermissions(checked);
}

void MessageBrowserView::toolsOptions()
{
    MessageBrowserOptionsDialog dialog(this);
    modal::exec(dialog);
}
