// The message editor's body is the framework's editor: its clipboard keys, a drag out and a drop
// in are the Copy, Cut and Paste actions and write the same audit requests as the menu.

#include "messagesfixture.h"

#include "client/view/messages/messageeditorview.h"

#include "support/records/messages.h"

#include "logeventcopymessagetoclipboardrequest3.pb.h"
#include "logeventpastemessagefromclipboardrequest3.pb.h"
#include "opcode.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>

#include <functional>

namespace messagestest {
namespace {

class MessageClipboardTest : public MessagesFixture
{
protected:
    // Returns null unless exactly one editor window is open, so an editor left behind by an
    // earlier case fails the ASSERT_TRUE of the next one instead of being driven by mistake.
    MessageEditorView* openPlans()
    {
        openMessage(common::opcode::OpenMessageEditor, *m_store->message(Plans));
        const QList<MessageEditorView*> editors = windows<MessageEditorView>();
        return editors.size() == 1 ? editors.first() : nullptr;
    }
};

TEST_F(MessageClipboardTest, KeysAndGesturesInTheBodyWriteTheMenusAuditRecord)
{
    namespace op = common::opcode;
    struct Case
    {
        const char* name;
        std::function<void(MessageEditor*)> act;
        int opcode;
        // The length the audit record must report: 4 for the selected "Plan", 6 for "pasted", and
        // 8 for "dropped " with its trailing space.
        int size;
        QString textAfter;
    };
    const auto key = [](Qt::Key pressed) {
        return [pressed](MessageEditor* body) { QTest::keyClick(body, pressed, Qt::ControlModifier); };
    };
    const Case cases[] = {
        {"copy key", key(Qt::Key_C), op::LogEventCopyMessageToClipboard, 4, "Plan body"},
        {"cut key", key(Qt::Key_X), op::LogEventCopyMessageToClipboard, 4, " body"},
        {"paste key", key(Qt::Key_V), op::LogEventPasteMessageFromClipboard, 6, "pasted body"},
        {"drag out",
            [](MessageEditor* body) {
                // Position 2 lies inside the selection, which runs from 0 to 4, so the press lands
                // on selected text and can begin a drag instead of placing a new cursor.
                QTextCursor inside(body->document());
                inside.setPosition(2);
                const QPoint from = body->cursorRect(inside).center();
                QTest::mousePress(body->viewport(), Qt::LeftButton, Qt::NoModifier, from);
                QTest::mouseMove(body->viewport(), from + QPoint(QApplication::startDragDistance() * 4, 0));
                QTest::mouseRelease(body->viewport(), Qt::LeftButton, Qt::NoModifier, from);
            },
            op::LogEventCopyMessageToClipboard, 4, "Plan body"},
        {"drop",
            [](MessageEditor* body) {
                QMimeData dropped;
                dropped.setText(QStringLiteral("dropped "));
                // A new QTextCursor stands at position 0, so the text lands in front of the
                // selected word and does not replace it.
                const QPoint at = body->cursorRect(QTextCursor(body->document())).center();
                QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(body->viewport(), &enter);
                QDropEvent drop(QPointF(at), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(body->viewport(), &drop);
            },
            op::LogEventPasteMessageFromClipboard, 8, "dropped Plan body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageEditorView* editor = openPlans();
        ASSERT_TRUE(editor);
        MessageEditor* body = editor->getEditor();
        // Selects "Plan" by moving the position to 4 and leaving the anchor at 0. Cut therefore
        // leaves " body", and a paste replaces the word and keeps the rest.
        QTextCursor plan(body->document());
        plan.setPosition(4, QTextCursor::KeepAnchor);
        body->setTextCursor(plan);
        // The clipboard is filled anew for each case because copy and cut overwrite it. The bus is
        // cleared last, so the audits counted below come from the action alone.
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        m_bus.clear();

        c.act(body);

        EXPECT_EQ(body->toPlainText(), c.textAfter);
        const std::vector<BusRequest> audits = requestsOnBus(c.opcode);
        ASSERT_EQ(audits.size(), 1u);
        if (c.opcode == op::LogEventCopyMessageToClipboard) {
            qelt::data::LogEventCopyMessageToClipboardRequest audit;
            ASSERT_TRUE(audit.ParseFromString(audits[0].payload));
            EXPECT_EQ(audit.size(), c.size);
            EXPECT_EQ(audit.message().message_id(), Plans);
        } else {
            qelt::data::LogEventPasteMessageFromClipboardRequest audit;
            ASSERT_TRUE(audit.ParseFromString(audits[0].payload));
            EXPECT_EQ(audit.size(), c.size);
            EXPECT_EQ(audit.message().message_id(), Plans);
        }
        // The edit was never saved, so the next round opens "Plan body" again. The editor has to
        // be gone by then for openPlans to find a single window.
        body->document()->setModified(false);
        delete editor;
    }
}

} // namespace
} // namespace messagestest
