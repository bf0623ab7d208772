#pragma once

#include "messageviewer.h"

#include "gui/editor/textreader.h"

#include <QAction>
#include <QCheckBox>
#include <QObject>
#include <QPointer>
#include <Qt>

#include <functional>
#include <optional>
#include <string>

class AbstractMainWindow;
class QBoxLayout;
class QLabel;
class QPoint;
class QWidget;

// What the message reader and the message editor share: the read-only chain pane of the message
// viewer, with the page of the message it shows, and a label and four content filters under it — "Copied to the Clipboard", "Exported
// to a Text File", "Exported to a PDF File" and "Printed". A page built under the checked filters
// holds only messages that allow every checked use, and the window enables the copy, export and
// print actions only while the matching filter is checked.
//
// Nothing on the pane can be selected until the window allows it. Once it does, text still leaves
// the pane only through the window's audited Copy action: the copy key is routed to that action,
// and a selection cannot be dragged out.
//
// The label and the boxes are created without a parent; the window that lays them out owns them.
//
// A mixin holds no signals or slots of its own: each window declares its export, print, clipboard
// and filter signals and slots itself, in its own order, and their bodies call the helpers below.
class MessageReaderMixin : public MessageViewer
{
public:
    MessageReaderMixin();
    ~MessageReaderMixin() override;

    MessageReaderMixin(const MessageReaderMixin&) = delete;
    MessageReaderMixin& operator=(const MessageReaderMixin&) = delete;

protected:
    // The window's actions that the filters govern and that the pane's context menu offers.
    struct ContentActions
    {
        QAction* copy;
        QAction* selectAll;
        QAction* find;
        QAction* exportToTextFile;
        QAction* exportToPdfFile;
        QAction* print;
        QAction* printPreview;
    };

    // Connects each filter's box to the window's filterStateChanged, which rebuilds the page, and
    // then to the box's own handler, which enables the actions it allows.
    template <typename Window> void connectContentFilters(Window* window);
    // Connects the export, print and copy actions to the window's slots that hand them on.
    template <typename Window> void connectContentActions(Window* window);
    // Hands the window's export, print and copy signals, Select All and Find to the chain pane.
    template <typename Window> void connectChainPane(Window* window);
    // Connects the byte counts the pane reports to the window's slots that audit them.
    template <typename Window> void connectUseReports(Window* window, AbstractTextReader* pane);
    // Lays the filters out under the panes of the window's column: the label, and the boxes in a
    // row below it.
    void addContentFilters(QBoxLayout* column);
    // Reads the parts of the page of the message as a job of the window (MessagePage::read) and
    // shows it under the filters as they are checked then, unless a later read was started
    // meanwhile; then hands the page to shown. Nothing runs once the window closed.
    void readPage(AbstractMainWindow* window, const qelt::data::Message& message, MessagePage::Parts parts,
        std::function<void(const MessagePage& page)> shown = {});
    // Shows the page read last under the filters as they are checked now, without reading it
    // again; false when the window holds none (the page came built, or is still being read).
    bool showPageRead();
    // Shows a page the browser built already, in place of reading it.
    void displayCachedChain(const std::string& page);
    // Takes the window's actions and names them, and how the pane's text may be selected while
    // the copy filter is checked.
    void setContentActions(const ContentActions& actions, Qt::TextInteractionFlags selectable);
    // What each filter allows, by the check state of its box: Select All, Copy and selecting the
    // pane's text; Export to Text File; Export to PDF File; Print and Print Preview.
    void allowCopy(int state);
    void allowExportToTextFile(int state);
    void allowExportToPdfFile(int state);
    void allowPrint(int state);
    // The pane's context menu over the window: Copy, Select All and Find.
    void runMessageReaderMenu(QWidget* window, const QPoint& point);

    // The name offered for a file or a print of the message: its subject as shown.
    static QString suggestedFileName(const qelt::data::Message& message);

    // What content did on leaving the window, or entering it.
    enum ContentUse {
        TextExport,
        PdfExport,
        Printout,
        Copy,
        Paste,
    };
    // Reports it as one local audit request (tag 1) of the window, with the message and the size.
    static void reportUse(
        AbstractMainWindow* window, const qelt::data::Message& message, ContentUse use, unsigned int size);

    // The last step of building the window. It routes the copy key of the pane to the action
    // (nothing happens while it is disabled), keeps selections from being dragged out of the
    // pane, and restores the window's geometry; saveMessageWindowGeometry stores it again when
    // the window goes.
    void finishMessageWindow(QWidget* window, QAction* copyAction);
    static void saveMessageWindowGeometry(QWidget* window);

    QLabel* m_filterContentsLabel;
    QCheckBox* m_filterCopiedToClipboardCheckBox;
    QCheckBox* m_filterExportedToTextFileCheckBox;
    QCheckBox* m_filterExportedToPdfFileCheckBox;
    QCheckBox* m_filterPrintedCheckBox;

private:
    // Shows the page under the filters as they are checked now.
    void showPage(const MessagePage& page);

    // The page read last, and how many reads of a page were started: only the latest shows.
    std::optional<MessagePage> m_page;
    int m_pageReads = 0;
    ContentActions m_contentActions {};
    Qt::TextInteractionFlags m_selectable = Qt::NoTextInteraction;
    // Watches the pane for the copy key and for drags; removed before the window takes the pane
    // down, so that it never sees the pane's own teardown.
    QPointer<QObject> m_copyGuard;
};

template <typename Window> void MessageReaderMixin::connectContentFilters(Window* window)
{
    for (QCheckBox* box : {m_filterCopiedToClipboardCheckBox, m_filterExportedToTextFileCheckBox,
             m_filterExportedToPdfFileCheckBox, m_filterPrintedCheckBox})
        QObject::connect(box, &QCheckBox::stateChanged, window, &Window::filterStateChanged);
    QObject::connect(m_filterCopiedToClipboardCheckBox, &QCheckBox::stateChanged, window,
        &Window::filterEditCopyStateChanged);
    QObject::connect(m_filterExportedToTextFileCheckBox, &QCheckBox::stateChanged, window,
        &Window::filterExportToTextFileStateChanged);
    QObject::connect(m_filterExportedToPdfFileCheckBox, &QCheckBox::stateChanged, window,
        &Window::filterExportToPdfFileStateChanged);
    QObject::connect(
        m_filterPrintedCheckBox, &QCheckBox::stateChanged, window, &Window::filterPrintStateChanged);
}

template <typename Window> void MessageReaderMixin::connectContentActions(Window* window)
{
    QObject::connect(
        m_contentActions.exportToTextFile, &QAction::triggered, window, &Window::exportMessageToTextFile);
    QObject::connect(
        m_contentActions.exportToPdfFile, &QAction::triggered, window, &Window::exportMessageToPdfFile);
    QObject::connect(m_contentActions.print, &QAction::triggered, window, &Window::printMessage);
    QObject::connect(
        m_contentActions.printPreview, &QAction::triggered, window, &Window::printPreviewMessage);
    QObject::connect(m_contentActions.copy, &QAction::triggered, window, &Window::copyMessageToClipboard);
}

template <typename Window> void MessageReaderMixin::connectChainPane(Window* window)
{
    QObject::connect(window, &Window::exportToTextFile, m_textReader, &TextReader::exportToTextFile);
    QObject::connect(window, &Window::exportToPdfFile, m_textReader, &TextReader::exportToPdfFile);
    QObject::connect(window, &Window::print, m_textReader, &TextReader::print);
    QObject::connect(window, &Window::printPreview, m_textReader, &TextReader::printPreview);
    QObject::connect(window, &Window::copyToClipboard, m_textReader, &TextReader::copyToClipboard);
    QObject::connect(m_contentActions.selectAll, &QAction::triggered, m_textReader, &QTextEdit::selectAll);
    QObject::connect(m_contentActions.find, &QAction::triggered, m_textReader, &TextReader::findText);
}

template <typename Window>
void MessageReaderMixin::connectUseReports(Window* window, AbstractTextReader* pane)
{
    QObject::connect(
        pane, &AbstractTextReader::exportBytesToTextFile, window, &Window::exportBytesToTextFile);
    QObject::connect(pane, &AbstractTextReader::exportBytesToPdfFile, window, &Window::exportBytesToPdfFile);
    QObject::connect(pane, &AbstractTextReader::printBytes, window, &Window::printBytes);
    QObject::connect(pane, &AbstractTextReader::copyBytesToClipboard, window, &Window::copyBytesToClipboard);
}
