#include "abstracttextreader.h"

#include "finddialog.h"

#include "gui/window/modalrun.h"

#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocumentWriter>

AbstractTextReader::AbstractTextReader(QWidget* parent)
    : QTextEdit(parent)
    , m_copyAvailable(false)
{
    // Tab reaches a text as a click does: a keyboard user reads it, scrolls it and edits it too.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QTextEdit::copyAvailable, this, &AbstractTextReader::updateCopyAvailable);
}

AbstractTextReader::~AbstractTextReader() = default;

bool AbstractTextReader::getCopyAvailable() const
{
    return m_copyAvailable;
}

void AbstractTextReader::findText()
{
    FindDialog dialog(*this, this);
    modal::exec(dialog);
}

void AbstractTextReader::exportToTextFile(const QString& pathName)
{
    const QString fileName = modal::getSaveFileName(
        this, tr("ExportToTextFile"), pathName, QStringLiteral("Text Files (*.txt)"));
    if (fileName.isEmpty())
        return;
    // The format follows the suffix of the name (plain text for ".txt").
    QTextDocumentWriter writer(fileName);
    if (!writer.write(document())) {
        warnExportFailed(fileName);
        return;
    }
    emit exportBytesToTextFile(plainTextLength());
}

void AbstractTextReader::exportToPdfFile(const QString& pathName)
{
    const QString fileName
        = modal::getSaveFileName(this, tr("ExportToPdfFile"), pathName, QStringLiteral("PDF Files (*.pdf)"));
    if (fileName.isEmpty())
        return;
    // The printer reports no failure of its own; a place that cannot be written is found here.
    {
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly)) {
            warnExportFailed(fileName);
            return;
        }
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(fileName);
    printer.setOutputFormat(QPrinter::PdfFormat);
    document()->print(&printer);
    emit exportBytesToPdfFile(plainTextLength());
}

void AbstractTextReader::print(const QString&)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (textCursor().hasSelection())
        dialog.setOption(QAbstractPrintDialog::PrintSelection);
    dialog.setWindowTitle(tr("PrintDialog"));
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    // Honours a chosen selection range; the count is the whole document's all the same.
    QTextEdit::print(&printer);
    emit printBytes(plainTextLength());
}

void AbstractTextReader::printPreview(const QString&)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
        [this](QPrinter* target) { QTextEdit::print(target); });
    // Accepted only when the user printed from the preview.
    if (modal::exec(dialog) == QDialog::Accepted)
        emit printBytes(plainTextLength());
}

void AbstractTextReader::copyToClipboard()
{
    if (!m_copyAvailable || !mayCopy())
        return;
    const QString selected = textCursor().selectedText();
    selectionToClipboard(false);
    emit copyBytesToClipboard(static_cast<unsigned int>(selected.size()));
}

void AbstractTextReader::selectionToClipboard(bool cut)
{
    m_toClipboard = true;
    if (cut)
        QTextEdit::cut();
    else
        QTextEdit::copy();
    m_toClipboard = false;
}

bool AbstractTextReader::mayCopy() const
{
    return true;
}

void AbstractTextReader::updateCopyAvailable(bool copyAvailable)
{
    m_copyAvailable = copyAvailable;
}

void AbstractTextReader::focusInEvent(QFocusEvent* event)
{
    emit focusIn(event);
    QTextEdit::focusInEvent(event);
}

void AbstractTextReader::keyPressEvent(QKeyEvent* event)
{
    // A reader has nothing to cut: the Cut key copies, as the Copy key does.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        copyToClipboard();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// The text edit starts a drag of the selection from within a mouse move and takes the drag's
// data from createMimeDataFromSelection; once the text is on a drag any window may read it, so
// the copy is counted, unless the drop landed back in this text edit.
void AbstractTextReader::mouseMoveEvent(QMouseEvent* event)
{
    m_inMouseMove = true;
    m_dragged = -1;
    m_droppedWithin = false;
    QTextEdit::mouseMoveEvent(event);
    m_inMouseMove = false;
    if (m_dragged >= 0 && !m_droppedWithin) {
        const auto dragged = static_cast<unsigned int>(m_dragged);
        m_dragged = -1;
        emit copyBytesToClipboard(dragged);
    }
}

// Every way text leaves the reader takes its data from here: the clipboard through copy and
// cut, a drag, and the platform's selection clipboard, which gets nothing.
QMimeData* AbstractTextReader::createMimeDataFromSelection() const
{
    if (!mayCopy())
        return new QMimeData;
    if (m_toClipboard)
        return QTextEdit::createMimeDataFromSelection();
    if (m_inMouseMove) {
        m_dragged = textCursor().selectedText().size();
        return QTextEdit::createMimeDataFromSelection();
    }
    return new QMimeData;
}

unsigned int AbstractTextReader::plainTextLength() const
{
    return static_cast<unsigned int>(document()->toPlainText().size());
}

void AbstractTextReader::warnExportFailed(const QString& fileName)
{
    modal::warning(this, tr("ExportFailedTitle"), tr("ExportFailed").arg(fileName));
}
