#include "messageeditorview_p.h"

#include "messagewindow_p.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"
#include "client/view/keys/wizards/createdocumentkeywizard.h"

#include "core/lib/registry.h"
#include "gui/pickers/selectdocumentsdialog.h"
#include "gui/pickers/selectuserswidget.h"
#include "gui/utils.h"
#include "gui/window/directexchange.h"
#include "gui/window/modalrun.h"

#include "deletemessagedocumentrequest3.pb.h"
#include "documentkey3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "insertmessagedocumentrequest3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentrequest3.pb.h"

#include <QListWidget>
#include <QMessageBox>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The documents attached to a message in its editor: attaching, detaching and opening them, and
// the check that every recipient holds a document key for every attachment, with the keys it
// offers to create.

namespace {

using messageeditorwindow::icon;
using messageeditorwindow::nowText;

// The holder of a key as a warning names him: his full name, else his user name.
QString holderName(const qelt::data::DocumentKey& key)
{
    const qelt::data::User& holder = key.document_key_user();
    const QString name
        = utils::GetFullName(holder.user_first_name(), holder.user_middle_name(), holder.user_last_name());
    return name.isEmpty() ? utils::ShownText(holder.user_name()) : utils::ShownText(name);
}

// The item of the list that holds the document; null when none does.
QListWidgetItem* itemOf(QListWidget* list, int documentId)
{
    for (int row = 0; row < list->count(); ++row) {
        if (messagewindow::AttachedDocument(list->item(row)).document_id() == documentId)
            return list->item(row);
    }
    return nullptr;
}

} // namespace

std::vector<qelt::data::Document> MessageEditorView::availableAttachments() const
{
    std::vector<qelt::data::Document> documents;
    for (int row = 0; row < m_documentsListWidget->count(); ++row) {
        const qelt::data::Document document = messagewindow::AttachedDocument(m_documentsListWidget->item(row));
        // Nobody can be given a key to a document that is no longer there.
        if (messagewindow::AttachmentAvailable(document))
            documents.push_back(document);
    }
    return documents;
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
    // Every document picked goes in this turn; the list shows each once the server has attached
    // it, and those not attached are told once, when the last has landed.
    const auto changes = std::make_shared<Changes>();
    changes->text = tr("DocumentsNotAttachedWarning");
    changes->waiting = documents.document_size();
    for (const qelt::data::Document& document : documents.document()) {
        qelt::data::InsertMessageDocumentRequest request;
        qelt::data::MessageDocument* attachment = request.mutable_message_document();
        attachment->set_message_document_message_id(m_message.message_id());
        attachment->set_message_document_document_id(document.document_id());
        attachment->set_message_document_properties(0);
        attachment->set_message_document_creation_date(nowText());
        requests()
            .send(common::opcode::InsertMessageDocument, common::tag::Plain, request, changes->text)
            .then(this, [this, document, changes](const Answer& answer) {
                if (answer.done() && !itemOf(m_documentsListWidget, document.document_id())) {
                    // The picker offers the user's own documents: the list shows it as his.
                    qelt::data::Document attached = document;
                    if (!attached.has_document_user_id())
                        attached.set_document_user_id(messagewindow::SessionUserId());
                    messagewindow::NewAttachmentItem(attached, m_documentsListWidget);
                }
                changeLanded(changes, answer);
            });
    }
}

void MessageEditorView::detachDocument()
{
    for (const QListWidgetItem* item : m_documentsListWidget->selectedItems()) {
        const int documentId = messagewindow::AttachedDocument(item).document_id();
        qelt::data::DeleteMessageDocumentRequest request;
        request.set_message_document_message_id(m_message.message_id());
        request.set_message_document_document_id(documentId);
        requests()
            .send(common::opcode::DeleteMessageDocument, common::tag::Plain, request,
                tr("DocumentNotDetachedWarning"))
            .then(this, [this, documentId](const Answer& answer) {
                // Only this window lists the message's attachments to change: it takes the
                // document away once the server did, and says why when it did not.
                if (!answer.done()) {
                    tellIfNotDone(answer);
                    return;
                }
                delete itemOf(m_documentsListWidget, documentId);
            });
    }
}

void MessageEditorView::openDocument(QListWidgetItem* item)
{
    if (!item || messagewindow::TellAttachmentNotAvailable(this, messagewindow::AttachedDocument(item)))
        return;
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(messagewindow::AttachedDocument(item).document_id());
    // The document editor's manager opens it from the reply; a failure is told here.
    requests().send(common::opcode::SelectDocument, common::tag::OpenDocument, request,
        tr("AttachmentNotOpenedWarning").arg(item->text()));
}

void MessageEditorView::verifyDocumentKeys(int confirmation)
{
    checkDocumentKeys(confirmation);
}

// A key check on its way: the recipients and the keys of every attachment, read together, then
// the keys the user accepted, created together.
struct MessageEditorView::KeyCheck
{
    std::vector<qelt::data::Document> documents;
    int waiting = 0;
    // The recipients, or why they could not be read.
    std::optional<qelt::data::Users> recipients;
    QString recipientsNotRead;
    // The holders of each document's keys, or why they could not be read.
    std::map<int, std::vector<int>> holders;
    std::map<int, QString> keysNotRead;
    bool allVerified = true;
    QStringList keysRefused; // per key the server did not create: document, holder and why
};

void MessageEditorView::checkDocumentKeys(int confirmation, std::function<void()> checked)
{
    const auto check = std::make_shared<KeyCheck>();
    check->documents = availableAttachments();
    if (check->documents.empty()) {
        if (checked)
            QMetaObject::invokeMethod(this, checked, Qt::QueuedConnection);
        return;
    }
    // Every read goes in this turn; the questions come once the last has landed.
    const auto landed = [this, check, confirmation, checked] {
        if (--check->waiting > 0)
            return;
        askForMissingKeys(check, confirmation, checked);
    };
    check->waiting = int(check->documents.size()) + 1;
    ReadEveryMessageUser(m_message.message_id()).then(this, [check, landed](const MessageUsers& read) {
        if (read.whyNotRead.isEmpty())
            check->recipients = read.users;
        else
            check->recipientsNotRead = read.whyNotRead;
        landed();
    });
    for (const qelt::data::Document& document : check->documents) {
        qelt::data::SelectDocumentKeyRequest request;
        request.set_document_key_document_id(document.document_id());
        const int documentId = document.document_id();
        directexchange::send(common::opcode::SelectDocumentKey, request)
            .then(this, [check, landed, documentId](const Answer& answer) {
                if (!answer.done()) {
                    check->keysNotRead[documentId] = answer.whyNotDone();
                } else if (const auto* reply = answer.reply<qelt::data::SelectDocumentKeyReply>()) {
                    std::vector<int>& holders = check->holders[documentId];
                    for (const qelt::data::DocumentKey& key : reply->document_key())
                        holders.push_back(key.document_key_user().user_id());
                }
                landed();
            });
    }
}

void MessageEditorView::askForMissingKeys(
    const std::shared_ptr<KeyCheck>& check, int confirmation, std::function<void()> checked)
{
    // The questions hold the check open until the last is answered; the keys accepted meanwhile
    // are created together, and the check ends once the last of them has landed.
    check->waiting = 1;
    const auto landed = [this, check, confirmation, checked] {
        if (--check->waiting == 0)
            tellKeyCheck(*check, confirmation, checked);
    };
    for (const qelt::data::Document& document : check->documents) {
        if (isClosing())
            break;
        const QString name = utils::ShownText(document.document_name());
        // Without the recipients, or the keys given out, nothing about the document is verified,
        // and no key is offered to a recipient who may hold one already.
        if (!check->recipients || check->keysNotRead.count(document.document_id())) {
            check->allVerified = false;
            continue;
        }
        const std::vector<int>& holders = check->holders[document.document_id()];
        qelt::data::Users missing;
        for (const qelt::data::User& recipient : check->recipients->user()) {
            if (std::find(holders.begin(), holders.end(), recipient.user_id()) == holders.end())
                *missing.add_user() = recipient;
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
        check->allVerified = false;
        if (answer != QMessageBox::Yes)
            continue;
        CreateDocumentKeyWizard wizard(document.document_id(), name, this);
        SelectUsersWidget* picker = wizard.getSelectDocumentKeyUserWizardPage()->getSelectUsersWidget();
        for (const qelt::data::User& user : missing.user())
            picker->addUser(user);
        if (modal::exec(wizard) != QDialog::Accepted)
            continue;
        for (const qelt::data::DocumentKey& key : wizard.documentKeys()) {
            qelt::data::InsertDocumentKeyRequest request;
            *request.mutable_document_key() = key;
            const QString what = QStringLiteral("'%1' for %2").arg(name, holderName(key));
            ++check->waiting;
            requests()
                .send(common::opcode::InsertDocumentKey, common::tag::Plain, request, what)
                .then(this, [check, landed, what](const Answer& answer) {
                    const QString failure = answer.whyNotDone();
                    if (!failure.isEmpty())
                        check->keysRefused << QStringLiteral("%1: %2").arg(what, failure);
                    landed();
                });
        }
    }
    landed();
}

void MessageEditorView::tellKeyCheck(const KeyCheck& check, int confirmation, const std::function<void()>& checked)
{
    // A window that is closing tells nothing more; the check is over all the same, for the close
    // that waits for it.
    if (isClosing()) {
        if (checked)
            checked();
        return;
    }
    if (!check.recipientsNotRead.isEmpty())
        serverreply::ShowRefusal(this, tr("DocumentKeysNotVerifiedWarning"));
    QStringList keysUnread; // per document whose keys could not be read: its name and why
    for (const qelt::data::Document& document : check.documents) {
        const auto unread = check.keysNotRead.find(document.document_id());
        if (check.recipients && unread != check.keysNotRead.end())
            keysUnread << QStringLiteral("'%1': %2").arg(utils::ShownText(document.document_name()), unread->second);
    }
    if (!keysUnread.isEmpty())
        serverreply::ShowRefusal(
            this, tr("DocumentKeysNotReadWarning").arg(keysUnread.join(QLatin1Char('\n'))));
    if (!check.keysRefused.isEmpty())
        serverreply::ShowRefusal(
            this, tr("DocumentKeysNotCreatedWarning").arg(check.keysRefused.join(QLatin1Char('\n'))));
    if (confirmation == 0 && check.allVerified)
        modal::information(
            this, tr("AllDocumentKeysVerifiedWindowTitle"), tr("AllDocumentKeysVerified"), QMessageBox::Ok);
    if (checked)
        checked();
}
