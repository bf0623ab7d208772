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
#include "gui/window/requestledger.h"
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
    if (checked)
        listUrls();
}

RequestLedger::ReadBack DocumentEditorView::urlsReadBack()
{
    return [this](std::function<void(ReadBack)> learnt) {
        if (!m_urlDockWidget->toggleViewAction()->isChecked()) {
            learnt(ReadBack::Learnt);
            return;
        }
        listUrls([learnt](bool read) { learnt(read ? ReadBack::Learnt : ReadBack::Failed); });
    };
}

void DocumentEditorView::listUrls(std::function<void(bool read)> done)
{
    qelt::data::SelectDocumentWebpageRequest request;
    request.set_document_webpage_document_id(m_document.document_id());
    panenotice::clear(m_urlDockWidget->urlListWidget());
    // Only the latest listing fills the list.
    const int listing = ++m_urlListing;
    directexchange::send(request).then(
        this, [this, listing, done = std::move(done)](const auto& answer) {
            // A later listing shows what the store holds.
            if (listing != m_urlListing) {
                if (done)
                    done(true);
                return;
            }
            // A list that could not be read says so, rather than look like a document without
            // web pages.
            const auto* webpages = answer.reply();
            if (!answer.done() || !webpages) {
                if (!tellIfCancelled(answer))
                    panenotice::show(m_urlDockWidget->urlListWidget(),
                        Linguist::tr("ListingNotReadPane").arg(answer.whyNotDone()));
                if (done)
                    done(false);
                return;
            }
            // The list shows what the store holds: a page removed elsewhere goes.
            m_urlDockWidget->urlListWidget()->clear();
            for (const qelt::data::DocumentWebpage& webpage : webpages->document_webpage()) {
                Url url(QString::fromStdString(webpage.document_webpage_url()));
                if (!url.isSecure())
                    continue;
                url.setDocumentId(webpage.document_webpage_document_id());
                url.setDescription(QString::fromStdString(webpage.document_webpage_description()));
                emit addUrl(url);
            }
            if (done)
                done(true);
        });
}

void DocumentEditorView::loadUrl(const Url& url)
{
    if (url.isSecure())
        QDesktopServices::openUrl(url);
}

void DocumentEditorView::newUrl(const Url& url)
{
    // A drop, or a button pressed as the window learnt it can write no more, says why and sends
    // nothing.
    if (!mayWriteOrTell())
        return;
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
    // The URL joins the list once the server stored it.
    requests()
        .send(common::tag::Plain, request,
            tr("UrlNotAdded").arg(url.toDisplayString(), utils::ShownText(m_document.document_name())),
            urlsReadBack())
        .then(this, [this, added = *webpage](const Answer& answer) {
            if (!answer.done()) {
                tellIfNotDone(answer);
                return;
            }
            Url listed(QString::fromStdString(added.document_webpage_url()));
            listed.setDocumentId(added.document_webpage_document_id());
            listed.setDescription(QString::fromStdString(added.document_webpage_description()));
            emit addUrl(listed);
        });
}

void DocumentEditorView::editUrl(const Url& url)
{
    if (!mayWriteOrTell())
        return;
    if (url.isEmpty())
        return;
    qelt::data::UpdateDocumentWebpageRequest request;
    qelt::data::DocumentWebpage* webpage = request.mutable_document_webpage();
    webpage->set_document_webpage_document_id(m_document.document_id());
    webpage->set_document_webpage_url_hash(urlHash(url));
    webpage->set_document_webpage_description(url.getDescription().toStdString());
    // The listed URL takes its new description once the server stored it.
    requests()
        .send(common::tag::Plain, request, tr("UrlDescriptionNotChanged").arg(url.toDisplayString()),
            urlsReadBack())
        .then(this,
            [this, hash = webpage->document_webpage_url_hash(), description = url.getDescription()](
                const Answer& answer) {
                if (!answer.done()) {
                    tellIfNotDone(answer);
                    return;
                }
                for (QListWidgetItem* item : listedUrls(hash))
                    m_urlDockWidget->describeUrl(item, description);
            });
}

void DocumentEditorView::removeUrl(QListWidgetItem* item)
{
    if (!mayWriteOrTell())
        return;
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
    // The URL leaves the list once the server removed the web page.
    requests()
        .send(common::tag::Plain, request,
            tr("UrlNotRemoved").arg(url.toDisplayString(), utils::ShownText(m_document.document_name())),
            urlsReadBack())
        .then(this, [this, hash = request.document_webpage_url_hash()](const Answer& answer) {
            if (!answer.done()) {
                tellIfNotDone(answer);
                return;
            }
            qDeleteAll(listedUrls(hash));
        });
}

QList<QListWidgetItem*> DocumentEditorView::listedUrls(const std::string& hash) const
{
    QList<QListWidgetItem*> found;
    const UrlListWidget* list = m_urlDockWidget->urlListWidget();
    for (int row = 0; row < list->count(); ++row) {
        if (urlHash(Url(list->item(row)->text())) == hash)
            found << list->item(row);
    }
    return found;
}
