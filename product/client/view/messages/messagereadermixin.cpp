#include "messagereadermixin.h"

#include "gui/linguist.h"
#include "gui/editor/textdocument.h"
#include "gui/editor/textreader.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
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
                if (m_copyAction && m_copyAction->isEnabled())
                    m_copyAction->trigger();
                event->accept();
                return true;
            }
        } else if (watched == m_viewport && event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QTextCursor cursor = m_reader->textCursor();
            if (mouse->button() == Qt::LeftButton && cursor.hasSelection()) {
                const int position = m_reader->cursorForPosition(mouse->position().toPoint()).position();
                if (position >= cursor.selectionStart() && position <= cursor.selectionEnd()) {
                    cursor.clearSelection();
                    m_reader->setTextCursor(cursor);
                }
            }
        }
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
    m_textReader->setTextInteractionFlags(Qt::NoTextInteraction);
}

MessageReaderMixin::~MessageReaderMixin()
{
    // The window's widgets, the pane among them, go after this destructor has run.
    delete m_copyGuard;
}

void MessageReaderMixin::guardMessageReaderCopy(QAction* copyAction)
{
    delete m_copyGuard;
    m_copyGuard = new CopyGuard(m_textReader, copyAction);
}
