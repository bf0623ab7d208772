// A message dragged out of one browser's list with the mouse and dropped on another browser's
// list. The offscreen platform ends every drag as soon as it starts, so these cases run in their
// own ctest entry under the minimal platform, whose drag follows the mouse events sent to it.

#include "messagesfixture.h"

#include "core/proxy/messagereader.h"

#include "opcode.h"
#include "tag.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

namespace messagestest {
namespace {

// Counts the drops that reach a widget.
class DropCounter : public QObject
{
public:
    explicit DropCounter(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }

    int drops = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        drops += event->type() == QEvent::Drop ? 1 : 0;
        return false;
    }
};

class DragAndDropTest : public MessagesFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP()
                << "the offscreen platform drops nothing; run with QT_QPA_PLATFORM=minimal:enable_fonts";
    }

    // Two browsers side by side: the source on the "Messages" root, the target on a folder.
    void openBrowsers(const QString& targetFolder)
    {
        m_source = openBrowserOnRoot();
        m_target = openBrowserOnRoot();
        ASSERT_TRUE(m_source && m_target);
        clickFolder(m_target, targetFolder);
        m_source->setGeometry(0, 0, 800, 600);
        m_target->setGeometry(900, 0, 800, 600);
        QCoreApplication::processEvents();
    }

    // Presses on the row, moves the mouse until the list starts its drag, and, while the drag
    // runs, moves over the target list and releases the button there, which drops the message.
    static void dragRow(QTreeWidget* from, QTreeWidgetItem* row, QTreeWidget* to)
    {
        ASSERT_NE(row, nullptr);
        from->scrollToItem(row);
        const QRect rect = from->visualItemRect(row);
        const QPoint start(qMin(rect.left() + 50, rect.center().x()), rect.center().y());
        const QPoint drop = to->viewport()->rect().center();
        DropCounter counter(to->viewport());
        bool dropped = false;
        QTimer::singleShot(0, to, [to, drop, &dropped] {
            QTest::mouseMove(to->viewport(), drop - QPoint(10, 10));
            QTest::mouseMove(to->viewport(), drop);
            QTest::mouseRelease(to->viewport(), Qt::LeftButton, Qt::NoModifier, drop);
            dropped = true;
        });
        QTest::mousePress(from->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(from->viewport(), start + QPoint(QApplication::startDragDistance() + 40, 0));
        // The drag ran its own loop, in which the timer dropped the message on the list.
        EXPECT_TRUE(dropped);
        EXPECT_EQ(counter.drops, 1);
        // The drag hands the release on to the list afterwards; it must not end the next drag.
        QCoreApplication::processEvents();
        // The move it asked for lands.
        settle();
    }

    MessageBrowserView* m_source = nullptr;
    MessageBrowserView* m_target = nullptr;
};

// An own message and a received one, each dragged from the root's list onto the list of another
// window, move into the folder that list shows: in the store, in the target list, and filed
// there in the source list, which lists every message.
TEST_F(DragAndDropTest, AMessageDraggedOutOfTheListMovesToTheFolderOfTheListItIsDroppedOn)
{
    openBrowsers(QStringLiteral("Private"));
    struct Case
    {
        const char* subject;
        int opcode;
    };
    for (const Case& testCase :
        {Case {"Plans", common::opcode::UpdateMessage}, Case {"Lunch", common::opcode::UpdateMessageUser}}) {
        SCOPED_TRACE(testCase.subject);
        const QString subject = QString::fromLatin1(testCase.subject);
        m_bus.clear();
        dragRow(mainPane(m_source), row(m_source, subject), mainPane(m_target));
        const auto moves = requestsOnBus(testCase.opcode);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].minorOpcode, common::tag::MoveMessage);
        QTreeWidgetItem* arrived = row(m_target, subject);
        ASSERT_NE(arrived, nullptr);
        EXPECT_FALSE(arrived->text(MessageBrowserMainPaneTreeWidget::FromColumn).isEmpty());
        QTreeWidgetItem* kept = row(m_source, subject);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(MessageReader(kept->data(0, MessageBrowserMainPaneTreeWidget::EditedMessageRole)
                                    .value<qelt::data::Message>())
                      .folderId(),
            Private);
    }
    EXPECT_EQ(m_store->message(Plans)->message_folder_id(), Private);
    EXPECT_EQ(m_store->recipient(Lunch, Self)->folderId, Private);
}

// A drop on the list it came from, or on a list of the folder the message is in, moves nothing.
TEST_F(DragAndDropTest, AMessageDroppedWhereItAlreadyIsStaysWithoutARequest)
{
    openBrowsers(QStringLiteral("Work"));
    dragRow(mainPane(m_source), row(m_source, QStringLiteral("Plans")), mainPane(m_source));
    dragRow(mainPane(m_source), row(m_source, QStringLiteral("Budget")), mainPane(m_target));
    EXPECT_TRUE(requestsOnBus(common::opcode::UpdateMessage).empty());
    EXPECT_EQ(receivedCount(common::opcode::UpdateMessage), 0);
    EXPECT_EQ(m_store->message(Plans)->message_folder_id(), Root);
    EXPECT_EQ(m_store->message(Budget)->message_folder_id(), Work);
    EXPECT_EQ(subjects(m_target), QStringList({"Budget", "Memo"}));
}

} // namespace
} // namespace messagestest
