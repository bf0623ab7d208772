// The web-page URLs of the document editor: the dock that lists them and the requests that add,
// describe and remove them. The list changes only on what the server accepted.

#include "documenteditorview.h"

#include "documenteditorview_p.h"
#include "urldockwidget.h"
#include "urllistwidget.h"

#include "gui/window/directexchange.h"
#include "core/lib/registry.h"
#include "gui/linguist.h"
#include "gui/utils.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "security/crypto.h"

#include "deletedocumentwebpagereply3.pb.h"
#include "deletedocumentwebpagerequest3.pb.h"
#include "documentwebpage3.pb.h"
#include "insertdocumentwebpagerequest3.pb.h"
#include "selectdocumentwebpagereply3.pb.h"
#include "selectdocumentwebpagerequest3.pb.h"
#include "updatedocumentwebpagereply3.pb.h"
#include "updatedocumentwebpagerequest3.pb.h"

#include "opcode.h"
#include "tag.h"

#include <QDesktopServices>
#include <QListWidgetItem>
#include <QMessageBox>

using namespace documenteditor;

namespace {

namespace op = common::opcode;

// The hash that names a web page of the document on the server: the one every client takes,
// over the URL's text form (QUrl::toString() in UTF-8, blanks and letters such as "é" as they
// read), the same text the insert sends as the URL. Every text that reads as the same URL (the
// list's display form, the text the server returned, a dropped URL) names the same web page.
std::string urlHash(const QUrl& url)
{
    return HashUrl(url.toString().toUtf8().toStdString());
}

} // namespace

void DocumentEditorView::toggleUrlAttachments(bool checked)
{
    if (!checked)
        return;
    qelt::data::SelectDocumentWebpageRequest request;
    request.set_document_webpage_document_id(m_document.document_id());
    QListWidget* list = m_urlDockWidget->urlListWidget();
    panenotice::clear(list);
    const directexchange::Exchanged listed = directexchange::exchange(op::SelectDocumentWebpage, request);
    // A list that could not be read says so, rather than look like a document without web pages.
    if (listed.judged.verdict != RequestLedger::Verdict::Done) {
        panenotice::show(list, Linguist::tr("ListingNotReadPane").arg(listed.judged.why));
        return;
    }
    selectDocumentUrlsHandler(listed.reply);
}

void DocumentEditorView::selectDocumentUrlsHandler(const std::string& reply)
{
    qelt::data::SelectDocumentWebpageReply webpages;
    if (!webpages.ParseFromString(reply))
        return;
    for (const qelt::data::DocumentWebpage& webpage : webpages.document_webpage()) {
        Url url(QString::fromStdString(webpage.document_webpage_url()));
        if (!url.isSecure())
            continue;
        url.setDocumentId(webpage.document_webpage_document_id());
        url.setDescription(QString::fromStdString(webpage.document_webpage_description()));
        emit addUrl(url);
    }
}

void DocumentEditorView::loadUrl(const Url& url)
{
    if (url.isSecure())
        QDesktopServices::openUrl(url);
}

void DocumentEditorView::newUrl(const Url& url)
{
    if (!url.isSecure())
        return;
    const std::string text = url;
    qelt::data::InsertDocumentWebpageRequest request;
    qelt::data::DocumentWebpage* webpage = request.mutable_document_webpage();
    webpage->set_document_webpage_document_id(m_document.document_id());
    webpage->set_document_webpage_url(text);
    webpage->set_document_webpage_url_hash(urlHash(url));
    webpage->set_document_webpage_description(url.getDescription().toStdString());
    webpage->set_document_webpage_properties(0);
    tellIfNotDone(requests().sendAndWait(op::InsertDocumentWebpage, common::tag::Plain, request,
        tr("UrlNotAdded").arg(url.toDisplayString(), utils::ShownText(m_document.document_name()))));
}

void DocumentEditorView::editUrl(const Url& url)
{
    if (url.isEmpty())
        return;
    qelt::data::UpdateDocumentWebpageRequest request;
    qelt::data::DocumentWebpage* webpage = request.mutable_document_webpage();
    webpage->set_document_webpage_document_id(m_document.document_id());
    webpage->set_document_webpage_url_hash(urlHash(url));
    webpage->set_document_webpage_description(url.getDescription().toStdString());
    tellIfNotDone(requests().sendAndWait(op::UpdateDocumentWebpage, common::tag::Plain, request,
        tr("UrlDescriptionNotChanged").arg(url.toDisplayString())));
}

void DocumentEditorView::removeUrl(QListWidgetItem* item)
{
    if (!item)
        return;
    const Url url(item->text());
    if (url.isEmpty())
        return;
    if (!modal::confirmDelete(this,
            {QString(), tr("DeleteWebpageConfirmationWindowTitle"),
                tr("DeleteWebpageConfirmation").arg(url.toDisplayString()), QIcon(), QMessageBox::NoIcon}))
        return;
    qelt::data::DeleteDocumentWebpageRequest request;
    request.set_document_webpage_document_id(m_document.document_id());
    request.set_document_webpage_user_id(Registry::instance()->getUser().user_id());
    request.set_document_webpage_url_hash(urlHash(url));
    // The item leaves the list once the server removed the web page (urlReplyHandler).
    tellIfNotDone(requests().sendAndWait(op::DeleteDocumentWebpage, common::tag::Plain, request,
        tr("UrlNotRemoved").arg(url.toDisplayString(), utils::ShownText(m_document.document_name()))));
}

void DocumentEditorView::urlReplyHandler(common::Opcode majorOpcode, const std::string& request)
{
    // The items of the list that name the web page of that hash.
    const auto listed = [this](const std::string& hash) {
        QList<QListWidgetItem*> found;
        const UrlListWidget* list = m_urlDockWidget->urlListWidget();
        for (int row = 0; row < list->count(); ++row) {
            if (urlHash(Url(list->item(row)->text())) == hash)
                found << list->item(row);
        }
        return found;
    };
    // What the window's one way in judged of the reply: empty when the server did it.
    const QString failure = judged().verdict == RequestLedger::Verdict::Done ? QString() : judged().why;
    if (majorOpcode == op::InsertDocumentWebpage) {
        qelt::data::InsertDocumentWebpageRequest insert;
        if (!insert.ParseFromString(request)
            || insert.document_webpage().document_webpage_document_id() != m_document.document_id())
            return;
        if (failure.isEmpty()) {
            const qelt::data::DocumentWebpage& webpage = insert.document_webpage();
            Url url(QString::fromStdString(webpage.document_webpage_url()));
            url.setDocumentId(webpage.document_webpage_document_id());
            url.setDescription(QString::fromStdString(webpage.document_webpage_description()));
            emit addUrl(url);
        }
    } else if (majorOpcode == op::UpdateDocumentWebpage) {
        qelt::data::UpdateDocumentWebpageRequest update;
        if (!update.ParseFromString(request)
            || update.document_webpage().document_webpage_document_id() != m_document.document_id())
            return;
        if (failure.isEmpty()) {
            const QString description
                = QString::fromStdString(update.document_webpage().document_webpage_description());
            for (QListWidgetItem* item : listed(update.document_webpage().document_webpage_url_hash()))
                m_urlDockWidget->describeUrl(item, description);
        }
    } else {
        qelt::data::DeleteDocumentWebpageRequest remove;
        if (!remove.ParseFromString(request)
            || remove.document_webpage_document_id() != m_document.document_id())
            return;
        if (failure.isEmpty())
            qDeleteAll(listed(remove.document_webpage_url_hash()));
    }
    if (const RequestLedger::Asked asked = AbstractMainWindow::asked())
        settleOrTell(*asked, failure);
}
