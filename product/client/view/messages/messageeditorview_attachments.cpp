#include "messageeditorview_p.h"

#include "messagewindow_p.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"
#include "client/view/keys/wizards/createdocumentkeywizard.h"
#include "gui/window/directexchange.h"

#include "core/lib/registry.h"
#include "gui/pickers/selectdocumentsdialog.h"
#include "gui/pickers/selectuserswidget.h"
#include "gui/replyreason.h"
#include "gui/utils.h"
#include "gui/waitcursor.h"
#include "gui/window/modalrun.h"
#include "network/messagedispatcher.h"

#include "deletemessagedocumentreply3.pb.h"
#include "deletemessagedocumentrequest3.pb.h"
#include "documentkey3.pb.h"
#include "insertdocumentkeyreply3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "insertmessagedocumentrequest3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"
#include "sqlstate.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <vector>

// The documents attached to a message in its editor: attaching, detaching and opening them, and
// the check that every recipient holds a document key for every attachment, with the keys it
// offers to create.

namespace {

using messageeditorwindow::icon;
using messageeditorwindow::nowText;

// Every recipient of the message, read with a blocking exchange; false when the exchange failed,
// came back with an error, or the server reported one.
bool readRecipients(int messageId, std::vector<qelt::data::User>& recipients)
{
    qelt::data::SelectMessageUserRequest request;
    request.set_message_user_message_id(messageId);
    qelt::data::SelectMessageUserReply reply;
    if (!directexchange::select(common::opcode::SelectMessageUser, request, reply).isEmpty())
        return false;
    for (const qelt::data::Message& row : reply.message())
        recipients.push_back(row.message_recipient());
    return true;
}

// The holder of a key as a warning names him: his full name, else his user name.
QString holderName(const qelt::data::DocumentKey& key)
{
    const qelt::data::User& holder = key.document_key_user();
    const QString name
        = utils::GetFullName(holder.user_first_name(), holder.user_middle_name(), holder.user_last_name());
    return name.isEmpty() ? utils::ShownText(holder.user_name()) : utils::ShownText(name);
}

} // namespace

qelt::data::Users messageeditorview::GetMessageUsersWithoutDocumentKeyForDocument(
    int messageId, int documentId, bool* recipientsRead, QString* keysNotRead)
{
    std::vector<qelt::data::User> recipients;
    const bool read = readRecipients(messageId, recipients);
    if (recipientsRead)
        *recipientsRead = read;
    if (keysNotRead)
        keysNotRead->clear();
    if (!read)
        return qelt::data::Users();
    std::vector<int> holders;
    {
        qelt::data::SelectDocumentKeyRequest request;
        request.set_document_key_document_id(documentId);
        qelt::data::SelectDocumentKeyReply reply;
        const QString why = directexchange::select(common::opcode::SelectDocumentKey, request, reply);
        if (!why.isEmpty()) {
            if (keysNotRead)
                *keysNotRead = why;
            return qelt::data::Users();
        }
        for (const qelt::data::DocumentKey& key : reply.document_key())
            holders.push_back(key.document_key_user().user_id());
    }
    qelt::data::Users missing;
    for (const qelt::data::User& recipient : recipients) {
        if (std::find(holders.begin(), holders.end(), recipient.user_id()) == holders.end())
            *missing.add_user() = recipient;
    }
    return missing;
}

void MessageEditorView::judgeDocumentKeyInsert(const RequestLedger::Asked& asked)
{
    if (!asked)
        return;
    const QString why = whyNotDone();
    // An insert the gateway held was answered after the key check returned: it is told now.
    if (!requests().settle(*asked, why) && !why.isEmpty())
        serverreply::ShowRefusal(this,
            tr("DocumentKeysNotCreatedWarning").arg(QStringLiteral("%1: %2").arg(asked->context, why)),
            QString(), asked->judged.verdict);
}

void MessageEditorView::attachDocument()
{
    SelectDocumentsDialog dialog(this);
    dialog.setUserId(Registry::instance()->getUser().user_id());
    for (const QListWidgetItem* item :
        m_documentsListWidget->findItems(QStringLiteral("*"), Qt::MatchWildcard))
        dialog.addExcludedDocument(messagewindow::AttachedDocument(item).document_id());
    dialog.init();
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const qelt::data::Documents documents = dialog.selectedDocuments();
    utils::WaitCursor waitCursor(true);
    m_refusedChanges = 0;
    m_refusalReason.clear();
    for (const qelt::data::Document& document : documents.document()) {
        qelt::data::InsertMessageDocumentRequest request;
        qelt::data::MessageDocument* attachment = request.mutable_message_document();
        attachment->set_message_document_message_id(m_message.message_id());
        attachment->set_message_document_document_id(document.document_id());
        attachment->set_message_document_properties(0);
        attachment->set_message_document_creation_date(nowText());
        requests().sendAndWait(common::opcode::InsertMessageDocument, common::tag::Plain, request,
            tr("DocumentsNotAttachedWarning"));
    }
    // The list shows the attachments the server holds now, not those picked.
    messagewindow::LoadAttachments(m_message.message_id(), m_documentsListWidget);
    waitCursor.restore();
    tellRefusedChanges(tr("DocumentsNotAttachedWarning"));
}

void MessageEditorView::detachDocument()
{
    for (const QListWidgetItem* item : m_documentsListWidget->selectedItems()) {
        qelt::data::DeleteMessageDocumentRequest request;
        request.set_message_document_message_id(m_message.message_id());
        request.set_message_document_document_id(messagewindow::AttachedDocument(item).document_id());
        requests().sendAndWait(common::opcode::DeleteMessageDocument, common::tag::Plain, request);
    }
}

void MessageEditorView::handleDeleteMessageDocument(const std::string& request, const RequestLedger::Asked& asked)
{
    qelt::data::DeleteMessageDocumentRequest detach;
    if (!detach.ParseFromString(request) || detach.message_document_message_id() != m_message.message_id())
        return;
    // A refusal is told by the window that asked.
    if (const QString why = whyNotDone(); !why.isEmpty()) {
        if (asked)
            serverreply::ShowRefusal(this, tr("DocumentNotDetachedWarning"), why, asked->judged.verdict);
        return;
    }
    for (int row = 0; row < m_documentsListWidget->count(); ++row) {
        QListWidgetItem* item = m_documentsListWidget->item(row);
        if (messagewindow::AttachedDocument(item).document_id() == detach.message_document_document_id()) {
            delete item;
            return;
        }
    }
}

void MessageEditorView::openDocument(QListWidgetItem* item)
{
    if (!item || messagewindow::TellAttachmentNotAvailable(this, messagewindow::AttachedDocument(item)))
        return;
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(messagewindow::AttachedDocument(item).document_id());
    requests().sendAndWait(common::opcode::SelectDocument, common::tag::OpenDocument, request);
}

void MessageEditorView::verifyDocumentKeys(int confirmation)
{
    if (m_documentsListWidget->count() == 0)
        return;
    bool allVerified = true;
    bool recipientsUnread = false;
    QStringList keysUnread; // per document whose keys could not be read: its name and why
    QStringList keysRefused; // per key the server did not create: document, holder and why
    for (int row = 0; !isClosing() && row < m_documentsListWidget->count(); ++row) {
        const qelt::data::Document document
            = messagewindow::AttachedDocument(m_documentsListWidget->item(row));
        // Nobody can be given a key to a document that is no longer there.
        if (!messagewindow::AttachmentAvailable(document))
            continue;
        const QString name = utils::ShownText(document.document_name());
        bool recipientsRead = true;
        QString keysNotRead;
        const qelt::data::Users missing = messageeditorview::GetMessageUsersWithoutDocumentKeyForDocument(
            m_message.message_id(), document.document_id(), &recipientsRead, &keysNotRead);
        // Without its recipients, or the keys given out, nothing about the document is verified,
        // and no key is offered to a recipient who may hold one already.
        if (!recipientsRead) {
            allVerified = false;
            recipientsUnread = true;
            continue;
        }
        if (!keysNotRead.isEmpty()) {
            allVerified = false;
            keysUnread << QStringLiteral("'%1': %2").arg(name, keysNotRead);
            continue;
        }
        if (missing.user_size() == 0)
            continue;
        QMessageBox box(this);
        box.setWindowTitle(tr("CreateDocumentKeysForMessageUsersConfirmationWindowTitle"));
        box.setWindowIcon(icon("document_empty_keys_ok"));
        box.setText(tr("CreateDocumentKeysForMessageUsersConfirmation"));
        // The document's name is shown as typed, never taken for markup.
        box.setInformativeText(utils::AsTypedText(name));
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        const int answer = modal::exec(box);
        allVerified = false;
        if (answer != QMessageBox::Yes)
            continue;
        CreateDocumentKeyWizard wizard(document.document_id(), name, this);
        SelectUsersWidget* picker = wizard.getSelectDocumentKeyUserWizardPage()->getSelectUsersWidget();
        for (const qelt::data::User& user : missing.user())
            picker->addUser(user);
        if (modal::exec(wizard) != QDialog::Accepted)
            continue;
        const QPointer<MessageEditorView> alive(this);
        for (const qelt::data::DocumentKey& key : wizard.documentKeys()) {
            qelt::data::InsertDocumentKeyRequest request;
            *request.mutable_document_key() = key;
            // An insert the gateway held is told, when refused, as its reply comes.
            const RequestLedger::Sent sent = requests().sendAndWait(common::opcode::InsertDocumentKey,
                common::tag::Plain, request, QStringLiteral("'%1' for %2").arg(name, holderName(key)));
            if (!alive)
                return;
            const QString failure = RequestLedger::whyNotDone(sent);
            if (!failure.isEmpty())
                keysRefused << QStringLiteral("%1: %2").arg(sent.request.context, failure);
        }
    }
    if (isClosing())
        return;
    if (recipientsUnread)
        serverreply::ShowRefusal(this, tr("DocumentKeysNotVerifiedWarning"));
    if (!keysUnread.isEmpty())
        serverreply::ShowRefusal(
            this, tr("DocumentKeysNotReadWarning").arg(keysUnread.join(QLatin1Char('\n'))));
    if (!keysRefused.isEmpty())
        serverreply::ShowRefusal(
            this, tr("DocumentKeysNotCreatedWarning").arg(keysRefused.join(QLatin1Char('\n'))));
    if (confirmation == 0 && allVerified)
        modal::information(
            this, tr("AllDocumentKeysVerifiedWindowTitle"), tr("AllDocumentKeysVerified"), QMessageBox::Ok);
}
