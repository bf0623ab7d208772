#pragma once

#include <QTextEdit>

class QFocusEvent;

// The base of every rich-text view of the client, read-only or editable. It gives the view the
// operations through which text leaves the window (export to a text or PDF file, print, print
// preview, copy to the clipboard) and the find dialog. After each completed operation it emits
// the amount of text concerned, in UTF-16 code units of plain text, so that the window can
// write the local audit request; a cancelled or failed operation emits nothing.
class AbstractTextReader : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractTextReader)

public:
    explicit AbstractTextReader(QWidget* parent = nullptr);
    ~AbstractTextReader() override;

    // Whether the text edit has a selection that can be copied.
    bool getCopyAvailable() const;

signals:
    void focusIn(QFocusEvent* focusEvent);
    void exportBytesToTextFile(unsigned int bytesOut);
    void exportBytesToPdfFile(unsigned int bytesOut);
    void printBytes(unsigned int bytesOut);
    void copyBytesToClipboard(unsigned int bytesOut);

public slots:
    virtual void findText();
    // Each asks for a file, proposing the given name, and writes the whole document to it.
    virtual void exportToTextFile(const QString& pathName);
    virtual void exportToPdfFile(const QString& pathName);
    // The name is not used: printing asks the print dialog, the preview its own window.
    virtual void print(const QString& fileName);
    virtual void printPreview(const QString& fileName);
    virtual void copyToClipboard();
    virtual void updateCopyAvailable(bool copyAvailable);

protected:
    void focusInEvent(QFocusEvent* event) override;

    // The length of the whole document as plain text, the amount every export and print reports.
    unsigned int plainTextLength() const;
    // Tells the user that the file could not be written.
    void warnExportFailed(const QString& fileName);

private:
    bool m_copyAvailable;
};
