#pragma once

#include <QTextEdit>

class QFocusEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;

// The base of every rich-text view of the client, read-only or editable. It gives the view the
// operations through which text leaves the window (export to a text or PDF file, print, print
// preview, copy to the clipboard) and the find dialog. After each completed operation it emits
// the amount of text concerned, in UTF-16 code units of plain text, so that the window can
// write the local audit request; a cancelled or failed operation emits nothing.
//
// Text leaves a reader only through its copy operation, whichever way the user asks for it: the
// copy and cut keys run copyToClipboard, a selection dragged out is counted as a copy when the
// drag starts, and the selection clipboard of the platform gets nothing.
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
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

    // Whether text may leave the reader at all; an editor follows its view's Copy action.
    virtual bool mayCopy() const;
    // Puts the selection on the clipboard, as copy or cut, through the reader's own data.
    void selectionToClipboard(bool cut);
    // Tells the drag under way that it was dropped within this text edit: nothing left it.
    void droppedWithin() { m_droppedWithin = true; }

    // The length of the whole document as plain text, the amount every export and print reports.
    unsigned int plainTextLength() const;
    // Tells the user that the file could not be written.
    void warnExportFailed(const QString& fileName);

private:
    bool m_copyAvailable;
    // Set while the selection goes to the clipboard through copy or cut.
    bool m_toClipboard = false;
    // Set while a mouse move runs, within which the text edit starts its drags.
    bool m_inMouseMove = false;
    // The length of the selection a drag started with; -1 when none started.
    mutable qsizetype m_dragged = -1;
    bool m_droppedWithin = false;
};
