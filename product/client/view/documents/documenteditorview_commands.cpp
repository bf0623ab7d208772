// The document editor's commands that the server records or answers apart from the document:
// the audit records of exports, printing and the clipboard, and the revision history.

#include "documenteditorview.h"

#include "documenteditorview_p.h"

#include "database/lib/dbtimestamp.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/utils.h"
#include "gui/window/directexchange.h"
#include "gui/window/panenotice.h"
#include "gui/window/requestledger.h"

#include "logeventcopydocumenttoclipboardrequest3.pb.h"
#include "logeventexportdocumenttopdffilerequest3.pb.h"
#include "logeventexportdocumenttotextfilerequest3.pb.h"
#include "logeventpastedocumentfromclipboardrequest3.pb.h"
#include "logeventprintdocumentrequest3.pb.h"
#include "opcode.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "tag.h"

#include <QListWidget>
#include <QListWidgetItem>
#include <QTextDocument>

#include <string>

using namespace documenteditor;

// Exports, printing and the clipboard.

void DocumentEditorView::exportDocumentToTextFile()
{
    emit exportToTextFile(utils::ShownText(m_document.document_name()));
}

void DocumentEditorView::exportDocumentToPdfFile()
{
    emit exportToPdfFile(utils::ShownText(m_document.document_name()));
}

void DocumentEditorView::printDocument()
{
    emit print(utils::ShownText(m_document.document_name()));
}

void DocumentEditorView::printPreviewDocument()
{
    emit printPreview(utils::ShownText(m_document.document_name()));
}

void DocumentEditorView::cutDocumentToClipboard()
{
    emit cutToClipboard();
}

void DocumentEditorView::copyDocumentToClipboard()
{
    emit copyToClipboard();
}

void DocumentEditorView::pasteDocumentFromClipboard()
{
    emit pasteFromClipboard();
}

void DocumentEditorView::sendAudit(common::Opcode opcode, unsigned int size)
{
    std::string payload;
    auto fill = [&](auto request) {
        *request.mutable_document() = m_document;
        request.set_size(int(size));
        return serialize(request, payload);
    };
    bool ok = false;
    switch (opcode) {
    case op::LogEventExportDocumentToTextFile:
        ok = fill(qelt::data::LogEventExportDocumentToTextFileRequest());
        break;
    case op::LogEventExportDocumentToPdfFile:
        ok = fill(qelt::data::LogEventExportDocumentToPdfFileRequest());
        break;
    case op::LogEventPrintDocument:
        ok = fill(qelt::data::LogEventPrintDocumentRequest());
        break;
    case op::LogEventCopyDocumentToClipboard:
        ok = fill(qelt::data::LogEventCopyDocumentToClipboardRequest());
        break;
    case op::LogEventPasteDocumentFromClipboard:
        ok = fill(qelt::data::LogEventPasteDocumentFromClipboardRequest());
        break;
    default:
        break;
    }
    if (ok)
        emit deliverRequest(opcode, tag::Plain, payload);
}

void DocumentEditorView::exportBytesToTextFile(unsigned int bytesOut)
{
    sendAudit(op::LogEventExportDocumentToTextFile, bytesOut);
}

void DocumentEditorView::exportBytesToPdfFile(unsigned int bytesOut)
{
    sendAudit(op::LogEventExportDocumentToPdfFile, bytesOut);
}

void DocumentEditorView::printBytes(unsigned int bytesOut)
{
    sendAudit(op::LogEventPrintDocument, bytesOut);
}

void DocumentEditorView::cutBytesToClipboard(unsigned int bytesOut)
{
    copyBytesToClipboard(bytesOut);
}

void DocumentEditorView::copyBytesToClipboard(unsigned int bytesOut)
{
    sendAudit(op::LogEventCopyDocumentToClipboard, bytesOut);
}

void DocumentEditorView::pasteBytesFromClipboard(unsigned int bytesIn)
{
    sendAudit(op::LogEventPasteDocumentFromClipboard, bytesIn);
}

// Revision history.

void DocumentEditorView::toggleRevisionHistory(bool checked)
{
    if (!checked) {
        panenotice::clear(m_editor);
        m_editor->setDocument(m_textDocument);
        setSecurity(m_descriptor);
        m_revisionListWidget->clear();
        m_revisionTextDocument->clear();
        return;
    }
    setSecurity(m_revisionTextSecurityDescriptor);
    // Until an entry is chosen the history shows the text as it stands now, read-only.
    m_revisionTextDocument->setHtml(m_textDocument->toHtml());
    m_revisionTextDocument->setModified(false);
    m_editor->setDocument(m_revisionTextDocument);
    m_revisionDockWidget->activateWindow();
    m_revisionDockWidget->raise();
    listRevisions();
}

void DocumentEditorView::listRevisions()
{
    m_revisionListWidget->clear();
    panenotice::clear(m_revisionListWidget);
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(m_document.document_id());
    request.mutable_sys_period()->set_from(DbTimestamp::m_MinTimestamp);
    request.mutable_sys_period()->set_to(DbTimestamp::m_MaxTimestamp);
    // Only the latest listing fills the list: one asked before it was closed and opened again,
    // or before a read-back listed it anew, lands in nothing.
    const int listing = ++m_revisionListing;
    directexchange::send(request, tag::RevisionList)
        .then(this, [this, listing](const Typed<qelt::data::SelectDocumentReply>& answer) {
            if (listing != m_revisionListing || !m_revisionDockWidget->toggleViewAction()->isChecked())
                return;
            // A history that could not be read says so, rather than look like one without
            // earlier revisions: refused or without a reply. One the user gave up is no failure.
            if (!answer.done()) {
                if (!tellIfCancelled(answer))
                    panenotice::show(
                        m_revisionListWidget, Linguist::tr("ListingNotReadPane").arg(answer.whyNotDone()));
                return;
            }
            if (const auto* revisions = answer.reply())
                showRevisions(*revisions);
        });
}

void DocumentEditorView::showRevisions(const qelt::data::SelectDocumentReply& revisions)
{
    for (const qelt::data::Document& revision : revisions.document()) {
        const DbTimestamp start(revision.sys_period().from());
        if (!start.isValid())
            continue;
        const QString text = QStringLiteral("%1 %2 %3")
                                 .arg(utils::ShownText(revision.document_name()), tr("revised"),
                                     QString::fromStdString(start.toLocalStringOrEmpty(
                                         DbTimestamp::DbForm, DbTimestamp::TimeZonePtr())));
        auto* item = new QListWidgetItem(
            itemicons::icon(QStringLiteral(":icons/32x32/document_empty_clock_back.png")), text);
        item->setToolTip(text);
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
    request.mutable_sys_period()->set_from(period);
    request.mutable_sys_period()->set_to(period);
    // The text of the entry clicked last is shown, whichever answer comes last.
    const int shown = ++m_revisionShown;
    directexchange::send(request, tag::RevisionText)
        .then(this, [this, shown](const Typed<qelt::data::SelectDocumentReply>& answer) {
            if (shown != m_revisionShown || !m_revisionDockWidget->toggleViewAction()->isChecked())
                return;
            QTextDocument* text = m_editor->document();
            text->clear();
            panenotice::clear(m_editor);
            const auto* revisions = answer.reply();
            if (answer.done() && revisions && revisions->document_size() == 1)
                m_editor->setHtml(decodeHtml(revisions->document(0).document_body()));
            text->setModified(false);
            // A revision that could not be read says why where its text would be; one the user
            // gave up is no failure.
            if (!answer.done() && !tellIfCancelled(answer))
                panenotice::show(m_editor, Linguist::tr("ListingNotReadPane").arg(answer.whyNotDone()));
        });
}
