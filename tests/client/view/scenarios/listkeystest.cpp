// Every list that opens something, by the keyboard as by the mouse, with real key events sent
// where the focus is: the arrows, Home, End and the page keys move to a row and set the actions
// that follow the row as a click on it sets them; Enter opens the row, and once the window it
// opened closed, the keyboard is back on that row; Delete asks to delete the row; the context-menu
// key opens the row's menu.

#include "windowclose.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/keys/folderkeysview.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messagereaderview.h"
#include "client/view/usergroups/usergroupbrowserview.h"
#include "client/view/usergroups/usergroupmainpanelistwidget.h"
#include "client/view/usergroups/usergroupsidepanetreewidget.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/settle.h"
#include "support/timeoutfactor.h"
#include "support/waituntil.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace talvessa::test {

namespace {

// What Enter on a row opens: a window of its own, found among those the test did not have before.
using Opened = std::function<QWidget*(const QList<QWidget*>& before)>;

template <typename Window> Opened opens()
{
    return [](const QList<QWidget*>& before) -> QWidget* {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Window*>(widget) && widget->isVisible() && !before.contains(widget))
                return widget;
        }
        return nullptr;
    };
}

struct ListRow
{
    std::string name; // letters and digits only
    // Opens the window; its list holds two rows at least.
    std::function<QWidget*(WindowCloseFixture&)> open;
    std::function<QAbstractItemView*(QWidget*)> list;
    // The actions whose state follows the row the keyboard or the mouse chose.
    std::vector<const char*> followers;
    // The row Enter is pressed on, and what it opens there; none where Enter opens no window.
    QString enterOn;
    Opened enter = nullptr;
    // Delete asks whether to delete the row.
    bool deletes = false;
    // The context-menu key opens the row's menu.
    bool menu = false;
    // A side pane: the keys move the focus mark without choosing, Enter chooses (and opens).
    bool movesWithoutChoosing = false;
};

void PrintTo(const ListRow& row, std::ostream* os)
{
    *os << row.name;
}

QWidget* documentBrowser(WindowCloseFixture& f)
{
    f.store().addFolder(f.m_user.user_folder_id(), "Reports");
    f.ownDocument("Plan");
    return f.openBrowser();
}

template <typename Window> QWidget* heldKeys(WindowCloseFixture& f, int opcode)
{
    const QList<Window*> opened = f.request<Window>(opcode, 1, std::string());
    return opened.size() == 1 ? opened.first() : nullptr;
}

QWidget* documentKeys(WindowCloseFixture& f)
{
    f.lentDocument("Memo", WindowCloseFixture::openTerms());
    f.lentDocument("Notes", WindowCloseFixture::openTerms());
    return heldKeys<DocumentKeysView>(f, -27);
}

QWidget* folderKeys(WindowCloseFixture& f)
{
    f.lentFolder("Lent", WindowCloseFixture::openTerms());
    f.lentFolder("Shared", WindowCloseFixture::openTerms());
    return heldKeys<FolderKeysView>(f, -28);
}

QWidget* userGroups(WindowCloseFixture& f)
{
    for (const char* name : {"Club", "Friends"}) {
        const qelt::data::UserGroup group = f.store().addUserGroup(f.m_user.user_id(), name);
        f.store().addMember(group.user_group_group_id(), f.m_other.user_id());
    }
    const QList<UserGroupBrowserView*> opened = f.request<UserGroupBrowserView>(-31, 1, std::string());
    return opened.size() == 1 ? opened.first() : nullptr;
}

// The message browser on its root: the user's own message and one he received.
QWidget* messagesOnRoot(WindowCloseFixture& f)
{
    const qelt::data::Message plans = f.store().addMessage(messageOf(f.m_user, "Plans"));
    f.store().addRecipient(plans.message_id(), f.m_other.user_id(), qelt::data::Message::TO);
    const qelt::data::Message lunch = f.store().addMessage(messageOf(f.m_other, "Lunch"));
    f.store().addRecipient(lunch.message_id(), f.m_user.user_id(), qelt::data::Message::TO, 1,
        f.m_user.user_message_folder_id());
    const QList<MessageBrowserView*> opened = f.request<MessageBrowserView>(-29, 1, std::string());
    if (opened.size() != 1)
        return nullptr;
    auto* folders = opened.first()->findChild<MessageBrowserSidePaneTreeWidget*>();
    const QRect root = folders->visualItemRect(folders->getRootItem());
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, Qt::NoModifier, root.center());
    return opened.first();
}

QWidget* keyring(WindowCloseFixture& f)
{
    return f.openKeyring(true, false);
}

std::vector<ListRow> lists()
{
    return {
        {"DocumentBrowserMainPane", documentBrowser,
            [](QWidget* w) -> QAbstractItemView* { return static_cast<DocumentBrowserView*>(w)->mainPane(); },
            {"DeleteItem", "RenameItem", "RedescribeItem", "OpenItemKeyring"}, QStringLiteral("Plan"),
            opens<DocumentEditorView>(), true, true},
        {"HeldDocumentKeys", documentKeys, [](QWidget* w) { return w->findChild<QAbstractItemView*>(); },
            {"OpenDocument"}, QStringLiteral("Notes"), opens<DocumentEditorView>()},
        {"HeldFolderKeys", folderKeys, [](QWidget* w) { return w->findChild<QAbstractItemView*>(); },
            {"OpenFolder"}, QStringLiteral("Shared"), opens<DocumentBrowserView>()},
        {"UserGroupMembers", userGroups,
            [](QWidget* w) -> QAbstractItemView* { return w->findChild<UserGroupMainPaneListWidget*>(); },
            {"DeleteUser"}, QString(), nullptr, true},
        {"UserGroups", userGroups,
            [](QWidget* w) -> QAbstractItemView* { return w->findChild<UserGroupSidePaneTreeWidget*>(); }, {},
            QString(), nullptr, true, false, true},
        {"MessageBrowser", messagesOnRoot,
            [](QWidget* w) -> QAbstractItemView* {
                return w->findChild<MessageBrowserMainPaneTreeWidget*>();
            },
            {"Save", "EditMessage", "DeleteMessage"}, QStringLiteral("Lunch"), opens<MessageReaderView>(),
            true, true},
        {"Keyring", keyring, [](QWidget* w) { return w->findChild<QAbstractItemView*>(); },
            {"Save", "SetActiveHours", "SetSessionDuration", "SetExpirationDate", "SetPasscode", "Delete"},
            QString(), nullptr, true},
    };
}

// Where the keyboard is, as the window system hands it a key.
QWidget* keyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal->focusWidget() ? modal->focusWidget() : modal;
    return QApplication::focusWidget();
}

void press(int key)
{
    QWidget* target = keyTarget();
    ASSERT_TRUE(target) << "nothing has the focus for " << QKeySequence(key).toString().toStdString();
    QTest::keyClick(target, static_cast<Qt::Key>(key));
    waitForPostedEvents();
}

// The context-menu key, as the window system sends it: the key, then the request for a menu where
// the keyboard is, which Qt hands the focus widget at its cursor (a view's current row); the
// offscreen platform does not turn the key into one by itself.
void pressMenuKey(QWidget* focus)
{
    QTest::keyClick(focus, Qt::Key_Menu);
    const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &event);
}

// The enabled state of each action that follows the row.
std::map<std::string, bool> followed(QWidget* window, const std::vector<const char*>& names)
{
    std::map<std::string, bool> states;
    for (const char* name : names) {
        QAction* found = WindowCloseFixture::findAction(window, name);
        EXPECT_TRUE(found) << "no action " << name;
        states[name] = found && found->isEnabled();
    }
    return states;
}

// What the current row shows, its columns joined.
QString currentText(QAbstractItemView* list)
{
    const QModelIndex current = list->currentIndex();
    QStringList columns;
    for (int column = 0; current.isValid() && column < list->model()->columnCount(current.parent()); ++column)
        columns << current.siblingAtColumn(column).data(Qt::DisplayRole).toString();
    return columns.join(QLatin1Char(' '));
}

// The window active again and its list holding the keyboard, as the user comes back to it.
void backTo(QWidget* window, QAbstractItemView* list)
{
    WindowCloseFixture::activate(window);
    list->setFocus(Qt::TabFocusReason);
    waitForPostedEvents();
}

void clickRow(QAbstractItemView* list, const QModelIndex& index)
{
    list->scrollTo(index);
    const QRect rect = list->visualRect(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(std::min(rect.left() + 40, rect.center().x()), rect.center().y()));
    waitForPostedEvents();
}

class ListKeys : public WindowCloseFixture, public ::testing::WithParamInterface<ListRow>
{
};

TEST_P(ListKeys, RowsOpenMoveDeleteAndShowTheirMenuByKeysAsByTheMouse)
{
    const ListRow& row = GetParam();
    const QPointer<QWidget> window = row.open(*this);
    ASSERT_TRUE(window);
    window->show();
    activate(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 5000));
    // The window shows what it listed once the answers came.
    settle();
    QAbstractItemView* list = row.list(window);
    ASSERT_TRUE(list);
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));

    // Each key moves to a row and sets what follows the row as a click on that row sets it.
    for (const int key :
        {Qt::Key_Home, Qt::Key_Down, Qt::Key_End, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_PageDown}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        press(key);
        const QModelIndex reached = list->currentIndex();
        ASSERT_TRUE(reached.isValid()) << "the key reached no row";
        const std::map<std::string, bool> byKeys = followed(window, row.followers);
        // Moving among rows opens nothing.
        EXPECT_EQ(QApplication::activeWindow(), window.data());
        clickRow(list, reached);
        EXPECT_EQ(list->currentIndex(), reached);
        EXPECT_EQ(byKeys, followed(window, row.followers)) << "at " << currentText(list).toStdString();
        // A click in a side pane opens the place; what it lists comes from the event loop.
        settle();
        backTo(window, list);
    }

    if (row.enter) {
        SCOPED_TRACE("Enter");
        press(Qt::Key_Home);
        for (int step = 0; step < 10 && !currentText(list).contains(row.enterOn); ++step)
            press(Qt::Key_Down);
        ASSERT_TRUE(currentText(list).contains(row.enterOn)) << currentText(list).toStdString();
        const QModelIndex on = list->currentIndex();
        QList<QWidget*> before;
        for (QWidget* widget : QApplication::topLevelWidgets())
            before << widget;
        press(Qt::Key_Return);
        QPointer<QWidget> opened;
        EXPECT_TRUE(waitUntil([&] { return (opened = row.enter(before)) != nullptr; }))
            << "Enter opened nothing";
        if (opened) {
            activate(opened);
            opened->close();
            waitForPostedEvents();
            // The window manager gives the keyboard back to the window that opened it.
            activate(window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(window, 5000));
            EXPECT_EQ(QApplication::focusWidget(), list)
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                : "none");
            EXPECT_EQ(list->currentIndex(), on);
        }
        backTo(window, list);
    }

    if (row.deletes) {
        SCOPED_TRACE("Delete");
        press(Qt::Key_Home);
        // In a side pane the row is chosen by Enter first: the keys moved only the focus mark.
        if (row.movesWithoutChoosing) {
            press(Qt::Key_Return);
            settle();
            backTo(window, list);
        }
        const QString on = currentText(list);
        QString asked;
        ModalDriver driver;
        driver.next()
            .run([&asked](QWidget* dialog) { asked = lookOf(dialog).text; },
                QStringLiteral("read the question"))
            .reject();
        press(Qt::Key_Delete);
        EXPECT_TRUE(driver.waitForAnswers());
        EXPECT_TRUE(driver.verify()) << "Delete asked nothing on " << on.toStdString();
        EXPECT_FALSE(asked.isEmpty());
        backTo(window, list);
    }

    if (row.menu) {
        SCOPED_TRACE("context-menu key");
        press(Qt::Key_Home);
        QStringList offered;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            watch.stop();
            for (QAction* entry : menu->actions()) {
                if (!entry->isSeparator())
                    offered << entry->text();
            }
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        watch.start();
        QTimer::singleShot(scaledMs(5000), &watch, &QTimer::stop);
        pressMenuKey(list);
        waitForPostedEvents();
        EXPECT_FALSE(offered.isEmpty()) << "the key opened no menu";
    }
    ASSERT_TRUE(window);
}

INSTANTIATE_TEST_SUITE_P(EveryListThatOpens, ListKeys, ::testing::ValuesIn(lists()),
    [](const ::testing::TestParamInfo<ListRow>& info) { return info.param.name; });

} // namespace

} // namespace talvessa::test
