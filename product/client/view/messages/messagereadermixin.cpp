/*
 * Runs the chain pane and its content filters for the windows that inherit the mixin. A page
 * arrives through readPage, is kept in m_page and rendered under the four check boxes, and
 * showPageRead renders it again when a filter changes. A page handed over as ready HTML goes
 * through displayCachedChain instead and leaves nothing to filter again. A window first hands over
 * its actions with setContentActions, since the helpers that connect, enable or list them use the
 * stored pointers. One counter decides which read may still be shown.
 */
#include "messagereadermixin.h"

#include "messagewindow_p.h"

#include "gui/linguist.h"
#include "gui/settings.h"
#include "gui/editor/textdocument.h"
#include "gui/editor/textreader.h"
#include "gui/utils.h"
#include "gui/window/modalrun.h"

#include "logeventcopymessagetoclipboardrequest3.pb.h"
#include "logeventexportmessagetopdffilerequest3.pb.h"
#include "logeventexportmessagetotextfilerequest3.pb.h"
#include "logeventpastemessagefromclipboardrequest3.pb.h"
#include "logeventprintmessagerequest3.pb.h"
#include "opcode.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTextCursor>

namespace {

// Watches the chain pane and its viewport. The pane's own copy key would put text on the
// clipboard past the audit, and a selection dragged out of the pane would leave the window the
// same way; the key goes to the window's Copy action instead, and a press inside the selection
// drops the selection before the pane can start a drag from it.
//
// The watched objects are told apart by the addresses taken when the guard was installed, never
// by asking the pane: a pane being destroyed still sends events, and by then it is no longer a
// whole TextReader.
class CopyGuard : public QObject
{
public:
    // The reader becomes the guard's parent, so a guard not deleted earlier goes with the pane.
    // The viewport is watched as well because mouse presses in a scroll area arrive there, while
    // keys arrive at the reader.
    CopyGuard(TextReader* reader, QAction* copyAction)
        : QObject(reader)
        , m_reader(reader)
        , m_viewport(reader->viewport())
        , m_copyAction(copyAction)
    {
        reader->installEventFilter(this);
        m_viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_reader && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
                // The action belongs to the window and may be destroyed first; the QPointer is
                // then null and the key does nothing.
                if (m_copyAction && m_copyAction->isEnabled())
                    m_copyAction->trigger();
                event->accept();
                // The key is swallowed even when the action is disabled or gone; passing it on
                // would let the pane run its own copy.
                return true;
            }
        } else if (watched == m_viewport && event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QTextCursor cursor = m_reader->textCursor();
            if (mouse->button() == Qt::LeftButton && cursor.hasSelection()) {
                const int position = m_reader->cursorForPosition(mouse->position().toPoint()).position();
                // Both ends count as inside: with a selection from 5 to 9, a press at 5 or at 9
                // drops it, while one at 4 or 10 leaves it to the pane.
                if (position >= cursor.selectionStart() && position <= cursor.selectionEnd()) {
                    cursor.clearSelection();
                    m_reader->setTextCursor(cursor);
                }
            }
        }
        // The press itself is not consumed, so the pane still places its cursor and can begin a
        // new selection from there.
        return QObject::eventFilter(watched, event);
    }

private:
    TextReader* m_reader;
    QObject* m_viewport;
    QPointer<QAction> m_copyAction;
};

} // namespace

MessageReaderMixin::MessageReaderMixin()
    : m_filterContentsLabel(new QLabel(Linguist::tr("FilterContentsLabel")))
    , m_filterCopiedToClipboardCheckBox(new QCheckBox(Linguist::tr("FilterContentsCopiedToClipboard")))
    , m_filterExportedToTextFileCheckBox(new QCheckBox(Linguist::tr("FilterContentsExportedToTextFile")))
    , m_filterExportedToPdfFileCheckBox(new QCheckBox(Linguist::tr("FilterContentsExportedToPdfFile")))
    , m_filterPrintedCheckBox(new QCheckBox(Linguist::tr("FilterContentsPrinted")))
{
    m_filterContentsLabel->setObjectName(QStringLiteral("FilterContentsLabel"));
    m_filterCopiedToClipboardCheckBox->setObjectName(QStringLiteral("FilterContentsCopiedToClipboard"));
    m_filterExportedToTextFileCheckBox->setObjectName(QStringLiteral("FilterContentsExportedToTextFile"));
    m_filterExportedToPdfFileCheckBox->setObjectName(QStringLiteral("FilterContentsExportedToPdfFile"));
    m_filterPrintedCheckBox->setObjectName(QStringLiteral("FilterContentsPrinted"));
    m_textReader->setDocument(new TextDocument(m_textReader));
    m_textReader->setReadOnly(true);
    // Matches the copy filter, whose box starts unchecked; allowCopy lifts this later.
    m_textReader->setTextInteractionFlags(Qt::NoTextInteraction);
}

MessageReaderMixin::~MessageReaderMixin()
{
    // The window's widgets, the pane among them, go after this destructor has run.
    delete m_copyGuard;
}

void MessageReaderMixin::finishMessageWindow(QWidget* window, QAction* copyAction)
{
    // Calling this again replaces the guard, so the pane has one at a time and the key goes to the
    // action passed last.
    delete m_copyGuard;
    m_copyGuard = new CopyGuard(m_textReader, copyAction);
    Settings().restoreWidgetGeometrySettings(window, Settings::ClassName, QSize(640, 480), QPoint(64, 48));
}

void MessageReaderMixin::saveMessageWindowGeometry(QWidget* window)
{
    // Must use the same key as the restore in finishMessageWindow, or the stored geometry is not
    // found again.
    Settings().saveWidgetGeometrySettings(window, Settings::ClassName);
}

void MessageReaderMixin::addContentFilters(QBoxLayout* column)
{
    // The label above its boxes rather than beside them: in one row they would make the window
    // wider than a small screen at a large font.
    column->addWidget(m_filterContentsLabel);
    auto* filters = new QHBoxLayout;
    filters->addWidget(m_filterCopiedToClipboardCheckBox);
    filters->addWidget(m_filterExportedToTextFileCheckBox);
    filters->addWidget(m_filterExportedToPdfFileCheckBox);
    filters->addWidget(m_filterPrintedCheckBox);
    filters->addStretch();
    column->addLayout(filters);
}

void MessageReaderMixin::readPage(AbstractMainWindow* window, const qelt::data::Message& message,
    MessagePage::Parts parts, std::function<void(const MessagePage&)> shown)
{
    // Each read remembers its own number. If reads 1 and 2 are started and 1 answers last, it
    // finds m_pageReads at 2 and is dropped, without a call to shown; otherwise it would replace
    // the newer page.
    const int read = ++m_pageReads;
    MessagePage::read(window, message, parts, [this, read, shown](const MessagePage& page) {
        if (read != m_pageReads)
            return;
        m_page = page;
        showPage(page);
        if (shown)
            shown(page);
    });
}

bool MessageReaderMixin::showPageRead()
{
    if (!m_page)
        return false;
    showPage(*m_page);
    return true;
}

void MessageReaderMixin::showPage(const MessagePage& page)
{
    // The flags go in the order clipboard, text file, PDF file, print; all four are bool, so a
    // swap would compile and filter by the wrong use.
    const QString html = page.render(m_filterCopiedToClipboardCheckBox->isChecked(),
                                 m_filterExportedToTextFileCheckBox->isChecked(),
                                 m_filterExportedToPdfFileCheckBox->isChecked(), m_filterPrintedCheckBox->isChecked())
                             .first;
    m_textReader->clear();
    m_textReader->setHtml(html);
}

void MessageReaderMixin::displayCachedChain(const std::string& page)
{
    // A read on its way shows nothing over it.
    ++m_pageReads;
    // With no page held, showPageRead returns false, which tells the window to read the page when
    // a filter changes; the ready HTML cannot be filtered here.
    m_page.reset();
    m_textReader->clear();
    m_textReader->setHtml(QString::fromStdString(page));
}

void MessageReaderMixin::setContentActions(const ContentActions& actions, Qt::TextInteractionFlags selectable)
{
    // Until this runs the pointers are null, so it must come before the allow functions, the
    // connect helpers that use the actions and the context menu. All seven must be set, as the
    // loop below names each without a check.
    m_contentActions = actions;
    m_selectable = selectable;
    const std::pair<QAction*, const char*> names[]
        = {{actions.copy, "Copy"}, {actions.selectAll, "SelectAll"}, {actions.find, "Find"},
            {actions.exportToTextFile, "ExportToTextFile"}, {actions.exportToPdfFile, "ExportToPdfFile"},
            {actions.print, "Print"}, {actions.printPreview, "PrintPreview"}};
    for (const auto& [action, name] : names)
        action->setObjectName(QLatin1String(name));
}

void MessageReaderMixin::allowCopy(int state)
{
    // Only a full check allows anything; a partially checked state counts as unchecked, here and
    // in the other allow functions.
    const bool checked = state == Qt::Checked;
    m_contentActions.selectAll->setEnabled(checked);
    m_contentActions.copy->setEnabled(checked);
    // Disabling the actions alone would still let the user select text by hand, so the pane's own
    // interaction is switched with them.
    m_textReader->setTextInteractionFlags(checked ? m_selectable : Qt::NoTextInteraction);
}

void MessageReaderMixin::allowExportToTextFile(int state)
{
    m_contentActions.exportToTextFile->setEnabled(state == Qt::Checked);
}

void MessageReaderMixin::allowExportToPdfFile(int state)
{
    m_contentActions.exportToPdfFile->setEnabled(state == Qt::Checked);
}

void MessageReaderMixin::allowPrint(int state)
{
    // Printing and its preview go together, since both render the page for paper.
    m_contentActions.print->setEnabled(state == Qt::Checked);
    m_contentActions.printPreview->setEnabled(state == Qt::Checked);
}

void MessageReaderMixin::runMessageReaderMenu(QWidget* window, const QPoint& point)
{
    QMenu menu(window);
    // The menu borrows the window's own actions, so an entry is greyed exactly when its action is
    // disabled, and the menu's end does not delete them.
    menu.addAction(m_contentActions.copy);
    menu.addSeparator();
    menu.addAction(m_contentActions.selectAll);
    menu.addSeparator();
    menu.addAction(m_contentActions.find);
    // The point is taken as relative to the viewport, not to the window, and has to be mapped to
    // the screen from there.
    modal::exec(menu, m_textReader->viewport()->mapToGlobal(point));
}

void MessageReaderMixin::reportUse(
    AbstractMainWindow* window, const qelt::data::Message& message, ContentUse use, unsigned int size)
{
    // Each use pairs a request type with its own opcode, and the two must be changed together. The
    // switch has no default, so a new ContentUse without a case here would send no audit.
    switch (use) {
    case TextExport:
        messagewindow::SendAudit<qelt::data::LogEventExportMessageToTextFileRequest>(
            window, common::opcode::LogEventExportMessageToTextFile, message, size);
        break;
    case PdfExport:
        messagewindow::SendAudit<qelt::data::LogEventExportMessageToPdfFileRequest>(
            window, common::opcode::LogEventExportMessageToPdfFile, message, size);
        break;
    case Printout:
        messagewindow::SendAudit<qelt::data::LogEventPrintMessageRequest>(
            window, common::opcode::LogEventPrintMessage, message, size);
        break;
    case Copy:
        messagewindow::SendAudit<qelt::data::LogEventCopyMessageToClipboardRequest>(
            window, common::opcode::LogEventCopyMessageToClipboard, message, size);
        break;
    case Paste:
        messagewindow::SendAudit<qelt::data::LogEventPasteMessageFromClipboardRequest>(
            window, common::opcode::LogEventPasteMessageFromClipboard, message, size);
        break;
    }
}

QString MessageReaderMixin::suggestedFileName(const qelt::data::Message& message)
{
    return utils::ShownText(message.message_subject());
}
