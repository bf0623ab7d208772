#include "core/proxy/documentkeyopener.h"

#include "core/proxy/documentkeyvalidator.h"
#include "core/proxy/keyopener_p.h"

#include "core/lib/registry.h"
#include "gui/replyreason.h"
#include "gui/replyverdict.h"
#include "gui/utils.h"
#include "gui/window/abstractmainwindow.h"
#include "gui/window/directexchange.h"
#include "gui/window/modalrun.h"

#include "documentkey3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

#include <optional>
#include <string>

namespace {

// The properties word of the user's key to the document as the server holds it now, read by a
// direct exchange; nothing when it cannot be read.
std::optional<int> currentProperties(const qelt::data::SelectDocumentKeyRequest& select)
{
    qelt::data::SelectDocumentKeyReply reply;
    if (!directexchange::select(common::opcode::SelectDocumentKey, select, reply).isEmpty())
        return std::nullopt;
    for (const qelt::data::DocumentKey& key : reply.document_key()) {
        if (key.document_key_document().document_id() == select.document_key_document_id()
            && key.document_key_user().user_id() == select.document_key_user_id())
            return key.document_key_properties();
    }
    return std::nullopt;
}

// Whether the reply to the select opened the document: it holds the one key to the document
// asked for, which the editor's manager opens.
bool opened(RequestLedger::Verdict verdict, const replyverdict::Judged& judged, int documentId)
{
    const auto* keys = dynamic_cast<const qelt::data::SelectDocumentKeyReply*>(judged.reply.get());
    return verdict == RequestLedger::Verdict::Done && keys && keys->document_key_size() == 1
        && keys->document_key(0).document_key_document().document_id() == documentId;
}

bool opened(const RequestLedger::Sent& sent, int documentId)
{
    return opened(sent.verdict, sent.request.judged, documentId);
}

// Tells the user, over the window that asked, that the key's document did not open, and why.
void tellNotOpened(
    AbstractMainWindow* window, RequestLedger::Verdict verdict, QString why, const QString& subject)
{
    if (window->isClosing() || window->sessionEnded())
        return;
    if (why.isEmpty())
        why = replyreason::notFound();
    const QString text = QCoreApplication::translate("DocumentBrowserView", "DocumentNotOpened").arg(subject);
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        replyverdict::toldAs(verdict, text), QMessageBox::Ok, window);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(utils::AsTypedText(why));
    modal::exec(box);
}

} // namespace

bool DocumentKeyOpener::open(AbstractMainWindow* window) const
{
    return documentkeyopener::OpenDocumentKey(m_reader, window);
}

bool documentkeyopener::OpenDocumentKey(const DocumentKeyReader& reader, AbstractMainWindow* window)
{
    if (!keyopener::CheckKeyFor<DocumentKeyValidator>(reader, window))
        return false;

    // A copy: the reply delivered inside the first request may replace the caller's record.
    const qelt::data::DocumentKey key = reader;

    qelt::data::SelectDocumentKeyRequest select;
    select.set_document_key_user_id(Registry::instance()->getUser().user_id());
    select.set_document_key_document_id(reader.documentId());
    // The requests concern the key's document, which the window names when it says why it did
    // not open.
    const QString subject = utils::ShownText(key.document_key_document().document_name());
    const QPointer<AbstractMainWindow> guard(window);
    const RequestLedger::Sent sent = window->requests().sendAndWait(
        common::opcode::SelectDocumentKey, common::tag::OpenDocument, select, subject);
    switch (sent.verdict) {
    case RequestLedger::Verdict::Gone:
        return false;
    case RequestLedger::Verdict::Later:
        // It goes once the exchange that runs has ended, and is judged then; the key keeps its
        // mark until it was seen to open.
        return true;
    case RequestLedger::Verdict::NotSent:
        if (sent.notSent == RequestLedger::NotSentReason::Closing
            || sent.notSent == RequestLedger::NotSentReason::SessionEnded)
            return false;
        break;
    case RequestLedger::Verdict::Done:
    case RequestLedger::Verdict::Refused:
    case RequestLedger::Verdict::Unknown:
        break;
    }
    if (!guard)
        return false;
    if (!opened(sent, reader.documentId())) {
        // The window that asked tells the user once: a window that judges the reply itself
        // settled it, and the sender tells it here.
        tellNotOpened(window, sent.verdict, RequestLedger::whyNotDone(sent), subject);
        return sent.verdict != RequestLedger::Verdict::NotSent;
    }

    // Only a document key loses its "new" mark on the server when it is opened, and only once
    // its document did.
    constexpr int NewMark = 1 << DocumentKeyProxy::PropertyNew;
    if (!(key.document_key_properties() & NewMark) || window->isClosing())
        return true;
    // The mark is one bit of the properties word: the word is read as the server holds it now and
    // only that bit is cleared, so that what another session set in it since the listing stays.
    // A word that cannot be read is not written; the key stays marked new.
    // The read runs the event loop: the window may have gone meanwhile.
    const std::optional<int> properties = currentProperties(select);
    if (!guard || !properties || !(*properties & NewMark) || window->isClosing())
        return true;
    // The key's ids and its properties alone: the terms and records the listing held are the
    // owner's, and may have changed since.
    qelt::data::UpdateDocumentKeyRequest update;
    qelt::data::DocumentKey* opened = update.mutable_document_key();
    opened->mutable_document_key_document()->set_document_id(key.document_key_document().document_id());
    opened->mutable_document_key_user()->set_user_id(key.document_key_user().user_id());
    opened->set_document_key_properties(*properties & ~NewMark);
    window->requests().sendAndWait(
        common::opcode::UpdateDocumentKey, common::tag::UpdateDocumentKey, update, subject);
    return true;
}

bool documentkeyopener::TellLateReply(AbstractMainWindow* window, common::Opcode majorOpcode, common::Opcode minorOpcode)
{
    const RequestLedger::Asked& asked = window->asked();
    if (majorOpcode != common::opcode::SelectDocumentKey || minorOpcode != common::tag::OpenDocument || !asked
        || window->requests().senderWaits(*asked))
        return false;
    qelt::data::SelectDocumentKeyRequest select;
    if (!select.ParseFromString(asked->payload))
        return false;
    const replyverdict::Judged& judged = asked->judged;
    if (opened(judged.verdict, judged, select.document_key_document_id()))
        return false;
    tellNotOpened(window, judged.verdict, judged.why, asked->context);
    return true;
}
