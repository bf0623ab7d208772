#include "abstracttextreader.h"

#include "finddialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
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
    setFocusPolicy(Qt::ClickFocus);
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
    dialog.exec();
}

void AbstractTextReader::exportToTextFile(const QString& pathName)
{
    const QString fileName = QFileDialog::getSaveFileName(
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
    const QString fileName = QFileDialog::getSaveFileName(
        this, tr("ExportToPdfFile"), pathName, QStringLiteral("PDF Files (*.pdf)"));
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
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Honours a chosen selection range; the count is the whole document's all the same.
    QTextEdit::print(&printer);
    emit printBytes(plainTextLength());
}

void AbstractTextReader::printPreview(const QString&)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
        [this](QPrinter* target) { QTextEdit::print(target); });
    // Accepted only when the user printed from the preview.
    if (dialog.exec() == QDialog::Accepted)
        emit printBytes(plainTextLength());
}

void AbstractTextReader::copyToClipboard()
{
    if (!m_copyAvailable)
        return;
    const QString selected = textCursor().selectedText();
    copy();
    emit copyBytesToClipboard(static_cast<unsigned int>(selected.size()));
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

unsigned int AbstractTextReader::plainTextLength() const
{
    return static_cast<unsigned int>(document()->toPlainText().size());
}

void AbstractTextReader::warnExportFailed(const QString& fileName)
{
    QMessageBox::warning(this, tr("ExportFailedTitle"), tr("ExportFailed").arg(fileName));
}
