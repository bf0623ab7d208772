// The revision history of the document editor: a dock, open to the document's owner, that lists
// the earlier revisions of the document and shows a chosen one, read-only, in the editor.

#include "documenteditorview.h"

#include "documenteditorview_p.h"

#include "client/view/serverexchange_p.h"
#include "database/lib/dbtimestamp.h"
#include "gui/utils.h"
#include "gui/waitcursor.h"
#include "gui/editor/textdocument.h"

#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "sysperiod3.pb.h"

#include "opcode.h"

#include <QApplication>
#include <QDockWidget>
#include <QIcon>
#include <QListWidget>
#include <QScrollBar>

using namespace documenteditor;

namespace {

namespace op = common::opcode;

// Both reads use op::SelectDocument; the tags tell the read of the list from the read of one
// revision's text.
constexpr common::Opcode RevisionListTag = -52;
constexpr common::Opcode RevisionTextTag = -4;

} // namespace

void DocumentEditorView::toggleRevisionHistory(bool checked)
{
    if (!checked) {
        // The edited text was only swapped out, so unsaved changes are still in it. It goes back
        // before setSecurity may make the editor writable again; the other way round, the revision
        // copy would be writable for a moment.
        m_editor->setDocument(m_textDocument);
        setSecurity(m_descriptor);
        m_revisionListWidget->clear();
        m_revisionTextDocument->clear();
        return;
    }
    // Opening goes in the reverse order for the same reason: read-only first, then the swap.
    setSecurity(m_revisionTextSecurityDescriptor);
    // Until an entry is chosen the history shows the text as it stands now, read-only.
    m_revisionTextDocument->setHtml(m_textDocument->toHtml());
    m_revisionTextDocument->setModified(false);
    m_editor->setDocument(m_revisionTextDocument);
    m_revisionDockWidget->activateWindow();
    m_revisionDockWidget->raise();

    qelt::data::SelectDocumentRequest request;
    request.set_document_id(m_document.document_id());
    // The widest possible period asks for all revisions. If the read fails, the list stays empty
    // and the copy of the present text stays in view.
    request.mutable_sys_period()->set_from(DbTimestamp::m_MinTimestamp);
    request.mutable_sys_period()->set_to(DbTimestamp::m_MaxTimestamp);
    std::string payload;
    std::string reply;
    if (!serialize(request, payload))
        return;
    const utils::WaitCursor wait(true);
    if (serverexchange::Exchange(op::SelectDocument, RevisionListTag, payload, reply))
        selectDocumentRevisionsHandler(reply);
}

void DocumentEditorView::selectDocumentRevisionsHandler(const std::string& reply)
{
    if (QApplication::activeWindow() != this)
        return;
    qelt::data::SelectDocumentReply revisions;
    if (!revisions.ParseFromString(reply))
        return;
    for (const qelt::data::Document& revision : revisions.document()) {
        // The start of its period is what identifies a revision when it is clicked, so one without
        // a valid start is not listed.
        const DbTimestamp start(revision.sys_period().from());
        if (!start.isValid())
            continue;
        const QString text = QStringLiteral("%1 %2 %3")
                                 .arg(utils::ShownText(revision.document_name()), tr("revised"),
                                     QString::fromStdString(start.toLocalStringOrEmpty(
                                         DbTimestamp::DbForm, DbTimestamp::TimeZonePtr())));
        auto* item
            = new QListWidgetItem(QIcon(QStringLiteral(":icons/32x32/document_empty_clock_back.png")), text);
        item->setToolTip(text);
        // The stored string and not the local time shown in the entry: revisionClicked sends it
        // back to the server as it is.
        item->setData(Qt::UserRole, QString::fromStdString(revision.sys_period().from()));
        m_revisionListWidget->addItem(item);
    }
    if (m_revisionListWidget->count() > 0) {
        // A dock at a side gets wide enough for the time that tells the entries apart, within
        // half the window; the tooltips hold what still does not fit.
        const Qt::DockWidgetArea area = dockWidgetArea(m_revisionDockWidget);
        if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
            const int wanted = m_revisionListWidget->sizeHintForColumn(0)
                + 2 * m_revisionListWidget->frameWidth()
                + m_revisionListWidget->verticalScrollBar()->sizeHint().width();
            // With a window 1000 wide and a dock of 200, a wanted width of 300 is granted in full
            // and one of 700 is cut to 500. A dock that is already wide enough is left alone.
            if (wanted > m_revisionDockWidget->width())
                resizeDocks({m_revisionDockWidget}, {qMin(wanted, width() / 2)}, Qt::Horizontal);
        }
        m_revisionListWidget->scrollToTop();
    }
}

void DocumentEditorView::revisionClicked(QListWidgetItem* listWidgetItem)
{
    if (!listWidgetItem)
        return;
    const std::string period = listWidgetItem->data(Qt::UserRole).toString().toStdString();
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(m_document.document_id());
    // The same instant at both ends asks for the text as it stood then. Taken from the start of a
    // revision's period, it points at that revision.
    request.mutable_sys_period()->set_from(period);
    request.mutable_sys_period()->set_to(period);
    std::string payload;
    std::string reply;
    if (serialize(request, payload)
        && serverexchange::Exchange(op::SelectDocument, RevisionTextTag, payload, reply))
        displayDocumentRevisionHandler(reply);
}

// Clears the shown text first, so a reply that cannot be parsed, or that does not hold exactly one
// document, leaves the editor blank and not with the text of another entry. If the exchange itself
// fails, this is not called and the previous text stays.
void DocumentEditorView::displayDocumentRevisionHandler(const std::string& reply)
{
    QTextDocument* shown = m_editor->document();
    shown->clear();
    qelt::data::SelectDocumentReply revisions;
    if (revisions.ParseFromString(reply) && revisions.document_size() == 1)
        m_editor->setHtml(decodeHtml(revisions.document(0).document_body()));
    shown->setModified(false);
}
