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
#include "gui/window/actionjob.h"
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
    // The panes the load fills are emptied as the first of their listings is applied, not before:
    // a load the user cancelled leaves what they showed. The side pane is filled again only by a
    // load that lists the folders; the main pane shows this folder's messages.
    bool listsFolders = false;
    int messageFolderId = 0;
    bool mainPaneReset = false;
    // The job the load's listings are a part of, while it runs.
    std::weak_ptr<ActionJob> job;
    bool ended = false;
    // What of the load could not be read, one text a listing, as the status bar says it.
    QStringList notRead;
    // Whether a list of messages was read, and why the first that could not be was not: with
    // none read, the pane says why it is empty.
    bool messagesRead = false;
    QString whyMessagesNotRead;
};

void MessageBrowserView::startListing(int mode, int messageFolderId, bool listsFolders,
    const std::function<void(const std::shared_ptr<Listing>&)>& build)
{
    const auto listing = std::make_shared<Listing>();
    listing->number = ++m_listings;
    listing->mode = mode;
    listing->messageFolderId = messageFolderId;
    listing->listsFolders = listsFolders;
    m_listing = listing;
    // A row the keys rested on before the load is not shown meanwhile: the load may replace it.
    m_keySettle.stop();
    // The names of the rows are read once every listing of the load is shown.
    m_mainPane->holdRecipients();
    // The listings go together as one job, applied in the order asked: the user's Cancel of one
    // kills it, and what the panes showed stays.
    ActionJob::run(
        this,
        [listing, build](const std::shared_ptr<ActionJob>& job) {
            listing->job = job;
            build(listing);
        },
        [this, listing](const ActionJob::Result& result) { listingsApplied(listing, result.cancelled); });
}

template <typename Request>
void MessageBrowserView::list(const std::shared_ptr<Listing>& listing, const Request& request)
{
    const std::shared_ptr<ActionJob> job = listing->job.lock();
    if (!job)
        return;
    using Listed = AnswerTo<Request>;
    job->addInOrder<Listed>(requests().send(common::tag::Plain, request), [this, listing](const Listed& answer) {
        // A load started since shows what it lists: this one shows nothing.
        if (listing->number == m_listings)
            applyListing(*listing, answer, [this, &answer] { showListed(answer); });
    });
}

void MessageBrowserView::listingsApplied(const std::shared_ptr<Listing>& listing, bool cancelled)
{
    listing->ended = true;
    // A load started since has emptied the panes: this one shows nothing.
    if (listing->number != m_listings)
        return;
    // The user cancelled the load before any list of messages came: the rows it would have
    // replaced stay, as they were, and their names are read on.
    if (cancelled && !listing->mainPaneReset) {
        m_mainPane->releaseRecipients();
        return;
    }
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

void MessageBrowserView::resetPanesFor(Listing& listing, common::Opcode opcode)
{
    if (opcode == common::opcode::SelectMessageFolder) {
        emit resetSidePane();
        return;
    }
    if (listing.mainPaneReset)
        return;
    listing.mainPaneReset = true;
    emit resetMainPane(listing.messageFolderId);
    emit resetMessageViewerPane();
}

void MessageBrowserView::applyListing(
    Listing& listing, const Answer& answer, const std::function<void()>& rows)
{
    // What the pane showed goes as what takes its place comes (the user's Cancel kills the job
    // before: what came stays, and the status line says it).
    resetPanesFor(listing, answer.request.majorOpcode);
    // A listing is judged by the whole answer: one refused or failed is told as the part of the
    // load it is, never taken as empty, and what the others listed shows.
    if (!answer.done()) {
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
    m_listsEveryMessage = activationMode != MessageBrowserOptionsDialog::ShowMessagesNotAssignedToFolders;

    // The folders and both lists of messages go together, and are shown in this order.
    startListing(modeMessagesSelected, root, true, [this, root](const std::shared_ptr<Listing>& listing) {
        qelt::data::SelectMessageFolderRequest folders;
        folders.set_message_folder_user_id(messagewindow::SessionUserId());
        folders.set_message_folder_parent_id(root);
        list(listing, folders);
        selectMessages(listing, root, !m_listsEveryMessage);
    });
}

void MessageBrowserView::messageFolderItemSelected(const qelt::data::MessageFolder& messageFolder)
{
    saveAllMessages();
    m_listsEveryMessage = false;
    const int folderId = messageFolder.message_folder_id();
    startListing(modeMessageFolderSelected, folderId, false,
        [this, folderId](const std::shared_ptr<Listing>& listing) { selectMessages(listing, folderId, true); });
}

bool MessageBrowserView::listingUnderWay() const
{
    const std::shared_ptr<Listing> listing = m_listing.lock();
    return listing && listing->number == m_listings && !listing->ended;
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
