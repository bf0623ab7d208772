// The browser's panes under the user's hands, through the real windows and the loopback server:
// where a drag starts and what it carries, which drops the panes take, and what their context
// menus offer and do.

#include "browserfixture.h"

#include "client/view/documents/itemmimedata_p.h"
#include "gui/itemdata.h"
#include "gui/window/accessibility.h"

#include "support/modaldriver.h"

#include "document3.pb.h"
#include "folder3.pb.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using talvessa::test::BrowserFixture;
using talvessa::test::ModalDriver;

namespace {

// A point of the list on no item.
QPoint emptySpace(const QListWidget* list)
{
    return QPoint(10, list->viewport()->height() - 5);
}

QPoint centreOf(const QListWidget* list, const QListWidgetItem* item)
{
    return list->visualItemRect(item).center();
}

// Right-clicks the list at the point the way the user does (the press, then the context menu
// event), and answers the menu that opens: gives its entries ("|" for a separator) and chooses
// the entry with the given text, or closes the menu when none is given. No menu: an empty list.
QStringList rightClick(QListWidget* list, const QPoint& at, const QString& choose = QString())
{
    QStringList entries;
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&entries, &choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* entry : menu->actions()) {
            const QString shown = accessibility::withoutMnemonic(entry->text());
            entries << (entry->isSeparator() ? QStringLiteral("|") : shown);
            if (!choose.isEmpty() && shown == choose)
                chosen = entry;
        }
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    });
    answer.start(0);
    QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
    answer.stop();
    return entries;
}

// What the user's drag from an item of the list, over that many pixels, started: the drag or
// none. The window system of the tests ends every drag at once, before anything is dropped.
QDrag* dragFrom(QListWidget* list, const QListWidgetItem* item, int distance)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QPoint start = centreOf(list, item);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(list->viewport(), start + QPoint(distance, 0));
    QDrag* drag = list->findChild<QDrag*>();
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(distance, 0));
    return drag;
}

enum class DragStep { Enter, Move, Drop };

// Sends one step of a drag that comes from outside the program; true when the list accepted it.
bool dragStep(QListWidget* list, DragStep step, const QPoint& at, QMimeData* data, Qt::DropAction action)
{
    switch (step) {
    case DragStep::Enter: {
        QDragEnterEvent event(at, action, data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(list->viewport(), &event);
        return event.isAccepted();
    }
    case DragStep::Move: {
        QDragMoveEvent event(at, action, data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(list->viewport(), &event);
        return event.isAccepted();
    }
    case DragStep::Drop: {
        QDropEvent event(QPointF(at), action, data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(list->viewport(), &event);
        return event.isAccepted();
    }
    }
    return false;
}

} // namespace

class PaneGestures : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        m_reports = m_store->addFolder(HomeFolderId, "Reports", "quarterly");
        m_plan = m_store->addDocument(HomeFolderId, "Plan", "the plan", "<p>body</p>");
        m_store->addGroupKey(m_store->addGroup("Friends").group_id(), m_user.user_id());
        m_browser = openBrowser();
        ASSERT_TRUE(m_browser);
        clickHomeFolder(m_browser);
        m_server.clearRequests();
    }

    MainPaneListWidget* main() const { return m_browser->mainPane(); }
    SidePaneListWidget* side() const { return m_browser->sidePane(); }

    int m_reports = 0;
    int m_plan = 0;
    DocumentBrowserView* m_browser = nullptr;
};

TEST_F(PaneGestures, DragStartsPastTheDragDistanceAndCarriesOnlyIdsAndName)
{
    const int distance = QApplication::startDragDistance();
    struct Case
    {
        const char* item;
        int distance;
        const char* format; // none: no drag
        QStringList fields;
    };
    const Case cases[] = {
        {"Plan", distance, nullptr, {}},
        {"Plan", distance + 1, "qelt/proto/Document", {"document_id", "document_folder_id", "document_name"}},
        {"Reports", distance + 1, "qelt/proto/Folder", {"folder_id", "folder_parent_id", "folder_name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " over " + std::to_string(c.distance));
        QDrag* drag = dragFrom(main(), mainItem(m_browser, QString::fromLatin1(c.item)), c.distance);
        if (!c.format) {
            EXPECT_FALSE(drag);
            continue;
        }
        ASSERT_TRUE(drag);
        EXPECT_EQ(drag->source(), main());
        EXPECT_EQ(drag->supportedActions(), Qt::MoveAction);
        EXPECT_FALSE(drag->pixmap().isNull());
        const QMimeData* data = drag->mimeData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->formats(), QStringList {QString::fromLatin1(c.format)});
        const std::string bytes = data->data(QString::fromLatin1(c.format)).toStdString();
        if (c.format == std::string("qelt/proto/Document")) {
            qelt::data::Document carried;
            ASSERT_TRUE(carried.ParseFromString(bytes));
            EXPECT_EQ(fieldsOf(carried), c.fields);
            EXPECT_EQ(carried.document_id(), m_plan);
        } else {
            qelt::data::Folder carried;
            ASSERT_TRUE(carried.ParseFromString(bytes));
            EXPECT_EQ(fieldsOf(carried), c.fields);
            EXPECT_EQ(carried.folder_id(), m_reports);
        }
    }
    // The items stay until the server says otherwise, and nothing was sent.
    EXPECT_EQ(texts(main()), (QStringList {"Reports", "Plan"}));
    EXPECT_TRUE(m_server.requests().empty());

    // A group key is no folder or document: no drag.
    clickSide(m_browser, 1);
    EXPECT_FALSE(dragFrom(main(), mainItem(m_browser, QStringLiteral("Friends")), distance + 1));
}

TEST_F(PaneGestures, DropsFromOutsideTheProgramAreRefused)
{
    std::unique_ptr<QMimeData> document(itemmimedata::fromDocument(m_store->document(m_plan)));
    std::unique_ptr<QMimeData> folder(itemmimedata::fromFolder(m_store->folder(m_reports)));
    QMimeData text;
    text.setText(QStringLiteral("Plan"));
    const QPoint onPlan = centreOf(main(), mainItem(m_browser, QStringLiteral("Plan")));
    const QPoint onReports = centreOf(main(), mainItem(m_browser, QStringLiteral("Reports")));
    const QPoint onHome = centreOf(side(), side()->item(0));

    struct Case
    {
        const char* name;
        QListWidget* list;
        DragStep step;
        QPoint at;
        QMimeData* data;
        Qt::DropAction action;
        bool accepted;
    };
    const Case cases[] = {
        // The main pane shows where a document or folder may go while it moves...
        {"main: a document enters", main(), DragStep::Enter, onReports, document.get(), Qt::MoveAction, true},
        {"main: a copy enters", main(), DragStep::Enter, onReports, document.get(), Qt::CopyAction, false},
        {"main: text enters", main(), DragStep::Enter, onReports, &text, Qt::MoveAction, false},
        {"main: over a folder", main(), DragStep::Move, onReports, document.get(), Qt::MoveAction, true},
        {"main: over empty space", main(), DragStep::Move, emptySpace(main()), folder.get(), Qt::MoveAction,
            true},
        {"main: over a document", main(), DragStep::Move, onPlan, folder.get(), Qt::MoveAction, false},
        // ...but takes a drop only from a list of this program.
        {"main: dropped on a folder", main(), DragStep::Drop, onReports, document.get(), Qt::MoveAction,
            false},
        {"main: dropped on empty space", main(), DragStep::Drop, emptySpace(main()), folder.get(),
            Qt::MoveAction, false},
        // The side pane refuses such a drag from the start.
        {"side: enters", side(), DragStep::Enter, onHome, document.get(), Qt::MoveAction, false},
        {"side: over Home Folder", side(), DragStep::Move, onHome, document.get(), Qt::MoveAction, false},
        {"side: dropped on Home Folder", side(), DragStep::Drop, onHome, folder.get(), Qt::MoveAction, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dragStep(c.list, c.step, c.at, c.data, c.action), c.accepted);
    }
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_EQ(texts(main()), (QStringList {"Reports", "Plan"}));
}

TEST_F(PaneGestures, DroppedDataIsTakenOnlyForAnItemTheSourceListShows)
{
    // A drop reads the ids and the name and moves the record that the list it came from holds.
    const qelt::data::Document plan
        = mainItem(m_browser, QStringLiteral("Plan"))->data(DocumentRole).value<qelt::data::Document>();
    std::unique_ptr<QMimeData> data(itemmimedata::fromDocument(plan));
    const std::optional<qelt::data::Document> named = itemmimedata::document(data.get());
    ASSERT_TRUE(named);
    const std::optional<qelt::data::Document> listed = itemmimedata::listed(main(), *named);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->document_body(), "<p>body</p>");
    EXPECT_EQ(listed->document_description(), "the plan");
    EXPECT_FALSE(itemmimedata::listed(side(), *named));

    qelt::data::Folder gone;
    gone.set_folder_id(4711);
    EXPECT_FALSE(itemmimedata::listed(main(), gone));
    std::unique_ptr<QMimeData> folder(itemmimedata::fromFolder(m_store->folder(m_reports)));
    ASSERT_TRUE(itemmimedata::folder(folder.get()));
    EXPECT_EQ(
        itemmimedata::listed(main(), *itemmimedata::folder(folder.get()))->folder_description(), "quarterly");
}

TEST_F(PaneGestures, ContextMenuOffersWhatTheSelectedItemAllows)
{
    const QStringList documentMenu {
        "Open", "|", "Copy", "|", "Delete", "|", "Rename", "Redescribe", "|", "Open Keyring..."};
    const QStringList folderMenu {"Open", "|", "Delete", "|", "Rename", "Redescribe", "|", "Open Keyring..."};
    QApplication::clipboard()->clear();

    ModalDriver driver;
    // On a document: Delete asks first, about that document.
    driver.next().reject();
    EXPECT_EQ(rightClick(main(), centreOf(main(), mainItem(m_browser, QStringLiteral("Plan"))), "Delete"),
        documentMenu);
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), QStringList {"Delete Document"});

    // Copy puts the document on the clipboard.
    rightClick(main(), centreOf(main(), mainItem(m_browser, QStringLiteral("Plan"))), "Copy");
    ASSERT_TRUE(QApplication::clipboard()->mimeData());
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("qelt/proto/Document")));

    // A right click on empty space drops the selection first: the menu of the current folder.
    ASSERT_TRUE(main()->currentItem());
    driver.next().reject();
    EXPECT_EQ(rightClick(main(), emptySpace(main()), "Folder..."),
        (QStringList {"Paste", "|", "Folder...", "Document..."}));
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles().last(), QStringLiteral("Create Folder"));
    EXPECT_TRUE(main()->selectedItems().isEmpty());

    // On a folder: Open opens it and makes it the current folder.
    EXPECT_EQ(rightClick(main(), centreOf(main(), mainItem(m_browser, QStringLiteral("Reports"))), "Open"),
        folderMenu);
    EXPECT_EQ(texts(side()), (QStringList {"Home Folder", "Home Groups", "Reports"}));
    int current = 0;
    ASSERT_TRUE(m_browser->currentFolderId(current));
    EXPECT_EQ(current, m_reports);

    // A group key can only be opened; with nothing to paste or create, empty space has no menu.
    clickSide(m_browser, 1);
    EXPECT_EQ(rightClick(main(), centreOf(main(), mainItem(m_browser, QStringLiteral("Friends")))),
        QStringList {"Open"});
    EXPECT_TRUE(rightClick(main(), emptySpace(main())).isEmpty());

    // The side pane shows no menu at all.
    EXPECT_TRUE(rightClick(side(), centreOf(side(), side()->item(0))).isEmpty());
    EXPECT_TRUE(driver.verify());
}
