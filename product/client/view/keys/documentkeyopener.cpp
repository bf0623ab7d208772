#include "documentkeyopener.h"

#include "keyopener_p.h"

#include "client/view/documents/documenteditormanager.h"
#include "client/view/storedrecord_p.h"

#include "core/lib/registry.h"
#include "core/proxy/documentkeyreader.h"
#include "core/proxy/documentkeyvalidator.h"
#include "gui/recordids.h"
#include "gui/replyreason.h"
#include "gui/replyverdict.h"
#include "gui/utils.h"
#include "gui/window/abstractmainwindow.h"
#include "gui/window/answer.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"

#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStatusBar>

#include <string>

namespace {

// The one bit of the properties word that marks a key never opened.
constexpr int NewMark = 1 << DocumentKeyProxy::PropertyNew;

// The key the answer to the select read: the reply's one key, to the document asked for; null
// when the reply holds none, another one, or several.
const qelt::data::DocumentKey* keyRead(
    const Typed<qelt::data::SelectDocumentKeyReply>& answer, int documentId)
{
    const auto* keys = answer.reply();
    if (!answer.done() || !keys || keys->document_key_size() != 1)
        return nullptr;
    return recordids::Requested(
        keys->document_key(), documentId,
        [](const qelt::data::DocumentKey& key) { return key.document_key_document().document_id(); },
        "DocumentKeyOpener: open-key reply");
}

// Tells the user, over the window that asked, that the key's document did not open, and why.
void tellNotOpened(AbstractMainWindow* window, const Answer& answer, const QString& subject)
{
    if (window->tellIfCancelled(answer))
        return;
    QString why = answer.whyNotDone();
    if (why.isEmpty())
        why = replyreason::notFound();
    const QString text = QCoreApplication::translate("DocumentBrowserView", "DocumentNotOpened").arg(subject);
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        replyverdict::toldAs(answer.verdict(), text), QMessageBox::Ok, window);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(utils::AsTypedText(why));
    modal::exec(box);
}

// Clears the key's "new" mark once its document opened. The mark is one bit of the properties
// word: the word is read as the server holds it now and only that bit is cleared, so that what
// another session set in it since the listing stays. A word that cannot be read is not written,
// and the key stays marked new; so it does when the write is not done, which the window's status
// bar says, where it does not stop the user.
void clearNewMark(AbstractMainWindow* window, const qelt::data::DocumentKey& key, const QString& subject)
{
    const int documentId = key.document_key_document().document_id();
    const int userId = key.document_key_user().user_id();
    storedrecord::documentKey(documentId, userId)
        .then(window, [window, documentId, userId, subject](const storedrecord::Stored<qelt::data::DocumentKey>& stored) {
            if (!stored.record || !(stored.record->document_key_properties() & NewMark))
                return;
            // The key's ids and its properties alone: the terms and records the listing held are
            // the owner's, and may have changed since.
            qelt::data::UpdateDocumentKeyRequest update;
            qelt::data::DocumentKey* seen = update.mutable_document_key();
            seen->mutable_document_key_document()->set_document_id(documentId);
            seen->mutable_document_key_user()->set_user_id(userId);
            seen->set_document_key_properties(stored.record->document_key_properties() & ~NewMark);
            window->requests()
                .send(common::tag::UpdateDocumentKey, update, subject)
                .then(window, [window, subject](const Answer& answer) {
                    if (answer.done() || answer.whyNotDone().isEmpty())
                        return;
                    window->statusBar()->showMessage(
                        QCoreApplication::translate("DocumentBrowserView", "KeyStillNew")
                            .arg(subject, answer.whyNotDone()));
                });
        });
}

} // namespace

bool DocumentKeyOpener::open(AbstractMainWindow* window, std::function<void(bool opened)> opened) const
{
    const DocumentKeyReader reader(m_key);
    if (!keyopener::CheckKeyFor<DocumentKeyValidator>(reader, window))
        return false;

    qelt::data::SelectDocumentKeyRequest select;
    select.set_document_key_user_id(Registry::instance()->getUser().user_id());
    select.set_document_key_document_id(reader.documentId());
    // The requests concern the key's document, which the window names when it says why it did
    // not open.
    const QString subject = utils::ShownText(m_key.document_key_document().document_name());
    window->requests()
        .send(common::tag::OpenDocument, select, subject)
        .then(window, [window, key = m_key, subject, opened](const auto& answer) {
            // The key's descriptor decides what the holder may do; the document keeps its own.
            const qelt::data::DocumentKey* read = keyRead(answer, key.document_key_document().document_id());
            if (read)
                window->openAsked(
                    [window, read] { DocumentEditorManager::openOrRaise(window->bus(), *read); });
            if (opened)
                opened(read != nullptr);
            if (!read)
                tellNotOpened(window, answer, subject);
            // Only a document key loses its "new" mark on the server when it is opened, and only
            // once its document did.
            else if (key.document_key_properties() & NewMark)
                clearNewMark(window, key, subject);
        });
    return true;
}
