// The message browser's listing: the folders and the two lists of messages (its own and those it
// received) asked together, and shown in the order asked once each has come; a listing refused
// or failed is said over the pane, never taken as empty.

#include "messagebrowserview.h"

#include "messagebrowseroptionsdialog.h"
#include "messagewindow_p.h"

#include "core/lib/registry.h"
#include "gui/itemdata.h"
#include "gui/waitcursor.h"
#include "gui/window/directexchange.h"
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
#include <QTreeWidgetItem>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace {

int rootFolderId()
{
    return Registry::instance()->getUser().user_message_folder_id();
}

} // namespace

struct MessageBrowserView::Listing
{
    int number = 0; // of the load: only the window's latest is applied
    int mode = 0; // the mode the load ends in
    // The answers of the listings, in the order they were asked; each is applied once those
    // before it were.
    std::vector<std::optional<Answer>> answers;
    std::size_t applied = 0;
    // A listing failed: said once, and the pane keeps saying it over the rows of the others.
    bool failed = false;
};

std::shared_ptr<MessageBrowserView::Listing> MessageBrowserView::startListing(int mode)
{
    const auto listing = std::make_shared<Listing>();
    listing->number = ++m_listings;
    listing->mode = mode;
    // The names of the rows are read once every listing of the load is shown.
    m_mainPane->holdRecipients();
    return listing;
}

void MessageBrowserView::list(const std::shared_ptr<Listing>& listing, common::Opcode opcode,
    const google::protobuf::MessageLite& request)
{
    const std::size_t index = listing->answers.size();
    listing->answers.emplace_back();
    requests()
        .send(opcode, common::tag::Plain, request)
        .then(this, [this, listing, index](const Answer& answer) {
            listing->answers[index] = answer;
            applyListings(listing);
        });
}

void MessageBrowserView::applyListings(const std::shared_ptr<Listing>& listing)
{
    // A load started since has emptied the panes: this one shows nothing.
    if (listing->number != m_listings)
        return;
    while (listing->applied < listing->answers.size() && listing->answers[listing->applied])
        applyListing(*listing, *listing->answers[listing->applied++]);
    if (listing->applied < listing->answers.size())
        return;
    // The last listing is in: the names of its rows follow, those in view first, outside this
    // action, which ends here with its rows shown.
    finishListLoad();
    m_mainPane->releaseRecipients();
    setMode(listing->mode);
}

void MessageBrowserView::applyListing(Listing& listing, const Answer& answer)
{
    // A listing is judged by the whole answer: one refused or failed is told, never taken as
    // empty.
    if (!answer.done()) {
        if (!listing.failed)
            tellListingFailed(answer.whyNotDone());
        listing.failed = true;
        return;
    }
    if (!listing.failed)
        panenotice::clear(m_mainPane);
    utils::WaitCursor waitCursor(true);
    switch (answer.request.majorOpcode) {
    case common::opcode::SelectMessageFolder:
        directexchange::forEachListed<qelt::data::SelectMessageFolderReply>(
            answer,
            [](const qelt::data::SelectMessageFolderReply& reply) -> const auto& { return reply.message_folder(); },
            messagewindow::MessageFolderIdOf, "MessageBrowserView: message folders",
            [this](const qelt::data::MessageFolder& folder) { emit addMessageFolderItem(folder); });
        break;
    case common::opcode::SelectMessage: {
        {
            const MessageBrowserMainPaneTreeWidget::Batch batch(*m_mainPane);
            m_mainPane->addMessageItems<qelt::data::SelectMessageReply>(
                answer,
                [](const qelt::data::SelectMessageReply& reply) -> const auto& { return reply.message(); },
                messagewindow::MessageIdOf, "MessageBrowserView: messages");
        }
        m_mainPane->whenListed([this] { viewPermissionsToggled(m_viewPermissionsAction->isChecked()); });
        break;
    }
    case common::opcode::SelectMessageUser: {
        const MessageBrowserMainPaneTreeWidget::Batch batch(*m_mainPane);
        m_mainPane->addMessageItems<qelt::data::SelectMessageUserReply>(
            answer,
            [](const qelt::data::SelectMessageUserReply& reply) -> const auto& { return reply.message(); },
            messagewindow::MessageIdOf, "MessageBrowserView: received messages");
        break;
    }
    default:
        break;
    }
}

void MessageBrowserView::selectMessages(
    const std::shared_ptr<Listing>& listing, int messageFolderId, bool restrictToFolder)
{
    qelt::data::SelectMessageRequest own;
    own.set_message_user_id(messagewindow::SessionUserId());
    if (restrictToFolder)
        own.set_message_folder_id(messageFolderId);
    list(listing, common::opcode::SelectMessage, own);

    qelt::data::SelectMessageUserRequest received;
    received.set_message_user_user_id(messagewindow::SessionUserId());
    if (restrictToFolder)
        received.set_message_user_message_folder_id(messageFolderId);
    list(listing, common::opcode::SelectMessageUser, received);
}

void MessageBrowserView::finishListLoad()
{
    if (m_mainPane->topLevelItemCount() == 0)
        return;
    m_mainPane->scrollToTop();
    // With updates off the view repaints the page instead of finding where the deselected row
    // lies, which would size every row above it.
    m_mainPane->setUpdatesEnabled(false);
    m_mainPane->clearSelection();
    m_mainPane->setUpdatesEnabled(true);
    m_mainPane->setFocus();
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
    list(listing, common::opcode::SelectMessageFolder, folders);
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

void MessageBrowserView::viewRefresh()
{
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
    if (checked)
        m_mainPane->expandAll();
    else
        m_mainPane->collapseAll();
}

void MessageBrowserView::toolsOptions()
{
    MessageBrowserOptionsDialog dialog(this);
    modal::exec(dialog);
}
