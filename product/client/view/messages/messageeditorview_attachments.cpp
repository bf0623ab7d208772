#include "messageeditorview_p.h"

#include "messagewindow_p.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"
#include "client/view/keys/wizards/createdocumentkeywizard.h"

#include "client/view/documents/documenteditormanager.h"
#include "client/view/serverreply_p.h"
#include "core/lib/registry.h"
#include "gui/pickers/selectdocumentsdialog.h"
#include "gui/pickers/selectuserswidget.h"
#include "gui/replyreason.h"
#include "gui/utils.h"
#include "gui/window/actionjob.h"
#include "gui/window/directexchange.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"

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
    // Every document picked goes in this turn, one action; the list shows each once the server
    // has attached it, and those not attached are told once, when the last has landed.
    ActionJob::run(this, [this, documents](const std::shared_ptr<ActionJob>& job) {
        for (const qelt::data::Document& document : documents.document()) {
            qelt::data::InsertMessageDocumentRequest request;
            qelt::data::MessageDocument* attachment = request.mutable_message_document();
            attachment->set_message_document_message_id(m_message.message_id());
            attachment->set_message_document_document_id(document.document_id());
            attachment->set_message_document_properties(0);
            attachment->set_message_document_creation_date(nowText());
            job->add(requests().send(common::tag::Plain, request, tr("DocumentsNotAttachedWarning")),
                [this, job, document](const Answer& answer) {
                    if (answer.done() && !itemOf(m_documentsListWidget, document.document_id())) {
                        // The picker offers the user's own documents: the list shows it as his.
                        qelt::data::Document attached = document;
                        if (!attached.has_document_user_id())
                            attached.set_document_user_id(messagewindow::SessionUserId());
                        messagewindow::NewAttachmentItem(attached, m_documentsListWidget);
                    }
                    job->noteIfNotDone(answer);
                });
        }
    });
}

void MessageEditorView::detachDocument()
{
    for (const QListWidgetItem* item : m_documentsListWidget->selectedItems()) {
        const int documentId = messagewindow::AttachedDocument(item).document_id();
        qelt::data::DeleteMessageDocumentRequest request;
        request.set_message_document_message_id(m_message.message_id());
        request.set_message_document_document_id(documentId);
        requests()
            .send(common::tag::Plain, request, tr("DocumentNotDetachedWarning"))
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
    const int documentId = messagewindow::AttachedDocument(item).document_id();
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(documentId);
    // The document opens in its editor as it is read; a failure is told here.
    requests()
        .send(common::tag::OpenDocument, request, tr("AttachmentNotOpenedWarning").arg(item->text()))
        .then(this, [this, documentId](const Typed<qelt::data::SelectDocumentReply>& answer) {
            const qelt::data::Document* read = documenteditormanager::RequestedDocument(
                answer, documentId, "MessageEditorView: open-document reply");
            if (read)
                openAsked([this, read] {
                    DocumentEditorManager::openOrRaise(bus(), *read, read->document_security_descriptor());
                });
            else if (answer.done())
                serverreply::ShowRefusal(this, answer.request.context, replyreason::notFound());
            else
                tellIfNotDone(answer);
        });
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
    // The reads are one action, sent together; the questions come once the last has landed.
    ActionJob::run(
        this,
        [this, check](const std::shared_ptr<ActionJob>& job) {
            job->add<MessageUsers>(
                ReadEveryMessageUser(m_message.message_id()), [check](const MessageUsers& read) {
                    if (read.whyNotRead.isEmpty())
                        check->recipients = read.users;
                    else
                        check->recipientsNotRead = read.whyNotRead;
                });
            for (const qelt::data::Document& document : check->documents) {
                qelt::data::SelectDocumentKeyRequest request;
                request.set_document_key_document_id(document.document_id());
                const int documentId = document.document_id();
                job->add<Typed<qelt::data::SelectDocumentKeyReply>>(directexchange::send(request),
                    [check, documentId](const Typed<qelt::data::SelectDocumentKeyReply>& answer) {
                        if (!answer.done()) {
                            check->keysNotRead[documentId] = answer.whyNotDone();
                        } else if (const auto* reply = answer.reply()) {
                            std::vector<int>& holders = check->holders[documentId];
                            for (const qelt::data::DocumentKey& key : reply->document_key())
                                holders.push_back(key.document_key_user().user_id());
                        }
                    });
            }
        },
        [this, check, confirmation, checked](const ActionJob::Result& result) {
            // The user cancelled the reads: nothing is known of the keys, and none is offered.
            if (result.cancelled) {
                check->allVerified = false;
                tellKeyCheck(*check, confirmation, checked);
                return;
            }
            askForMissingKeys(check, confirmation, checked);
        });
}

void MessageEditorView::askForMissingKeys(
    const std::shared_ptr<KeyCheck>& check, int confirmation, std::function<void()> checked)
{
    // The keys accepted at the questions are created together, one action, which ends once the
    // last of them has landed: the check is told then.
    ActionJob::run(
        this,
        [this, check](const std::shared_ptr<ActionJob>& job) {
            for (const qelt::data::Document& document : check->documents) {
                if (isClosing())
                    break;
                offerMissingKeys(job, check, document);
            }
        },
        [this, check, confirmation, checked](
            const ActionJob::Result&) { tellKeyCheck(*check, confirmation, checked); });
}

void MessageEditorView::offerMissingKeys(const std::shared_ptr<ActionJob>& job,
    const std::shared_ptr<KeyCheck>& checking, const qelt::data::Document& document)
{
    KeyCheck& check = *checking;
    const QString name = utils::ShownText(document.document_name());
    // Without the recipients, or the keys given out, nothing about the document is verified, and
    // no key is offered to a recipient who may hold one already.
    if (!check.recipients || check.keysNotRead.count(document.document_id())) {
        check.allVerified = false;
        return;
    }
    const std::vector<int>& holders = check.holders[document.document_id()];
    qelt::data::Users missing;
    for (const qelt::data::User& recipient : check.recipients->user()) {
        if (std::find(holders.begin(), holders.end(), recipient.user_id()) == holders.end())
            *missing.add_user() = recipient;
    }
    if (missing.user_size() == 0)
        return;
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
    check.allVerified = false;
    if (answer != QMessageBox::Yes)
        return;
    CreateDocumentKeyWizard wizard(document.document_id(), name, this);
    SelectUsersWidget* picker = wizard.getSelectDocumentKeyUserWizardPage()->getSelectUsersWidget();
    for (const qelt::data::User& user : missing.user())
        picker->addUser(user);
    if (modal::exec(wizard) != QDialog::Accepted)
        return;
    for (const qelt::data::DocumentKey& key : wizard.documentKeys()) {
        qelt::data::InsertDocumentKeyRequest request;
        *request.mutable_document_key() = key;
        const QString what = QStringLiteral("'%1' for %2").arg(name, holderName(key));
        job->add(requests().send(common::tag::Plain, request, what), [checking, what](const Answer& answer) {
            const QString failure = answer.whyNotDone();
            if (!failure.isEmpty())
                checking->keysRefused << QStringLiteral("%1: %2").arg(what, failure);
        });
    }
}

void MessageEditorView::tellKeyCheck(const KeyCheck& check, int confirmation, const std::function<void()>& checked)
{
    // A window that is closing still tells what its requests got while its close waits for them
    // (a close that ended its dialogs shows none), and its check ends all the same: a close that
    // waited for the check goes on.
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
