// The row with the focus mark is the chosen row, on every path that brings the keyboard into a
// list: it is current and selected, the actions that act on a row are offered for it and the
// message browser's viewer shows it, as after a click on it. The keys that move by the page or to
// an end bring the row they reach into view. Real key events go to the widget with the focus.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/mainpanelistwidget.h"
#include "client/view/documents/sidepanelistwidget.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/records/securitydescriptors.h"
#include "support/screenreader.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "message3.pb.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace talvessa::test {

namespace {

using MessageList = MessageBrowserMainPaneTreeWidget;

class FocusedRows;

// A path that brings the keyboard into a list.
struct FocusPath
{
    const char* name;
    // Opens the window and walks the path by the keys; the window, its list then holding the focus.
    std::function<QWidget*(FocusedRows&)> walk;
    std::function<QAbstractItemView*(QWidget*)> list;
    // The column that names a row.
    int column;
    // The row the focus comes to.
    QString row;
    // What acts on the chosen row, offered once it is chosen.
    std::vector<const char*> actions;
    // The window shows the chosen row (the message browser's viewer), or shows nothing of it.
    bool shown;
};

void PrintTo(const FocusPath& path, std::ostream* os)
{
    *os << path.name;
}

// A key pressed where the keyboard is: in a dialog that runs, or on the widget with the focus.
void keyAtFocus(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target
        = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::focusWidget();
    ASSERT_TRUE(target) << "no widget has the keyboard for " << QKeySequence(key).toString().toStdString();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    waitForPostedEvents();
}

QString shownMessage(QWidget* browser)
{
    const auto* viewer = browser->findChild<QTextEdit*>(QStringLiteral("MessageViewerPane"));
    return viewer ? viewer->toPlainText() : QString();
}

MessageList* messageListIn(QWidget* window)
{
    return window->findChild<MessageList*>();
}

class FocusedRows : public ScenarioFixture, public ::testing::WithParamInterface<FocusPath>
{
public:
    using ScenarioFixture::activate;
    using ScenarioFixture::m_other;
    using ScenarioFixture::m_user;
    using ScenarioFixture::openedBy;
    using ScenarioFixture::request;
    using ScenarioFixture::store;
    using ScenarioFixture::updateKey;
    using ScenarioFixture::windows;

    // The user's own message "Plans" and the other user's "Lunch" to him, both in his root
    // folder; "Plans" is the newer, on top.
    void storeTwoMessages()
    {
        qelt::data::Message plans = messageOf(m_user, "Plans");
        plans.set_message_modification_date("2026-03-05 09:00:00");
        store().addRecipient(
            store().addMessage(plans).message_id(), m_other.user_id(), qelt::data::Message::TO);
        const qelt::data::Message lunch = store().addMessage(messageOf(m_other, "Lunch"));
        store().addRecipient(lunch.message_id(), m_user.user_id(), qelt::data::Message::TO, 0,
            m_user.user_message_folder_id());
    }

    // A message browser with the root folder opened from the keyboard: Home and Enter in its
    // folders, where the window puts the keyboard as it opens.
    QWidget* messagesListedByEnter()
    {
        const QList<MessageBrowserView*> opened = request<MessageBrowserView>(-29, 1, std::string());
        if (opened.size() != 1)
            return nullptr;
        MessageBrowserView* browser = opened.first();
        activate(browser);
        if (!QTest::qWaitForWindowActive(browser)
            || QApplication::focusWidget() != browser->findChild<MessageBrowserSidePaneTreeWidget*>())
            return nullptr;
        keyAtFocus(Qt::Key_Home);
        keyAtFocus(Qt::Key_Return);
        settle();
        return browser;
    }

    // A document browser on the user's home folder, holding the documents "Agenda" and "Budget",
    // with the keyboard brought from the places into the list by Tab.
    QWidget* documentsReachedByTab()
    {
        for (const char* name : {"Agenda", "Budget"}) {
            qelt::data::Document document;
            document.set_document_folder_id(m_user.user_folder_id());
            document.set_document_name(name);
            document.set_document_body("<p>Text</p>");
            *document.mutable_document_security_descriptor() = openDescriptor(0xFFFF);
            store().addDocument(document);
        }
        const QList<DocumentBrowserView*> opened = request<DocumentBrowserView>(-26, 1, std::string());
        if (opened.size() != 1)
            return nullptr;
        DocumentBrowserView* browser = opened.first();
        activate(browser);
        if (!QTest::qWaitForWindowActive(browser))
            return nullptr;
        clickFirstPlace(browser->sidePane());
        settle();
        if (browser->mainPane()->count() != 2 || QApplication::focusWidget() != browser->sidePane())
            return nullptr;
        keyAtFocus(Qt::Key_Tab);
        return browser;
    }
};

QAbstractItemView* messageListOf(QWidget* window)
{
    return messageListIn(window);
}

QAbstractItemView* documentListOf(QWidget* window)
{
    return static_cast<DocumentBrowserView*>(window)->mainPane();
}

QWidget* messageListing(FocusedRows& f)
{
    f.storeTwoMessages();
    return f.messagesListedByEnter();
}

// End chooses "Lunch", the last row; Delete deletes the user's copy of it once he said yes.
QWidget* messageDelete(FocusedRows& f)
{
    f.storeTwoMessages();
    qelt::data::Message older = messageOf(f.m_user, "Agenda");
    older.set_message_modification_date("2026-03-03 09:00:00");
    f.store().addMessage(older);
    QWidget* browser = f.messagesListedByEnter();
    if (!browser || QApplication::focusWidget() != messageListIn(browser))
        return nullptr;
    keyAtFocus(Qt::Key_End);
    keyAtFocus(Qt::Key_Up);
    if (messageListIn(browser)->currentItem()->text(MessageList::SubjectColumn) != QStringLiteral("Lunch"))
        return nullptr;
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    keyAtFocus(Qt::Key_Delete);
    // The question closed, the window manager gives the browser the keyboard again.
    f.activate(browser);
    settle();
    return driver.verify() && QTest::qWaitForWindowActive(browser) ? browser : nullptr;
}

QWidget* documentTab(FocusedRows& f)
{
    return f.documentsReachedByTab();
}

// The row Tab came to opens in its editor by Enter; Ctrl+W closes the editor, and the browser
// comes back as the window manager brings it back.
QWidget* editorClosedByCtrlW(FocusedRows& f)
{
    QWidget* browser = f.documentsReachedByTab();
    if (!browser)
        return nullptr;
    const QList<DocumentEditorView*> editors = f.openedBy<DocumentEditorView>([] {
        keyAtFocus(Qt::Key_Return);
        settle();
    });
    if (editors.size() != 1 || !QTest::qWaitForWindowActive(editors.first()))
        return nullptr;
    keyAtFocus(Qt::Key_W, Qt::ControlModifier);
    settle();
    if (!f.windows<DocumentEditorView>().isEmpty())
        return nullptr;
    f.activate(browser);
    return QTest::qWaitForWindowActive(browser) ? browser : nullptr;
}

// The keys of two documents the other user lends.
void lendTwoDocuments(FocusedRows& f)
{
    for (const char* name : {"Atlas", "Budget"}) {
        const int id = f.store().addDocument(
            f.m_other.user_folder_id(), name, std::string(), "<p>Text</p>", f.m_other.user_id());
        f.store().addDocumentKey(FocusedRows::updateKey(id, name, f.m_user.user_id()));
    }
}

QWidget* documentKeysWindow(FocusedRows& f)
{
    const QList<DocumentKeysView*> opened = f.request<DocumentKeysView>(-27, 1, std::string());
    if (opened.size() != 1 || !QTest::qWaitForWindowActive(opened.first()))
        return nullptr;
    settle();
    return opened.first();
}

// "My Document Keyring" with the keys of two documents the other user lends, as it opens.
QWidget* documentKeysOpened(FocusedRows& f)
{
    lendTwoDocuments(f);
    return documentKeysWindow(f);
}

// "My Document Keyring" opened empty, its list taking the focus with no row in it; the keys lent
// since come in by Refresh, the list keeping the focus.
QWidget* documentKeysRefreshed(FocusedRows& f)
{
    QWidget* keyring = documentKeysWindow(f);
    if (!keyring || keyring->findChild<QTreeWidget*>()->topLevelItemCount() != 0
        || QApplication::focusWidget() != keyring->findChild<QTreeWidget*>())
        return nullptr;
    lendTwoDocuments(f);
    keyAtFocus(Qt::Key_F5);
    settle();
    return keyring;
}

QAbstractItemView* documentKeysOf(QWidget* window)
{
    return window->findChild<QTreeWidget*>();
}

std::vector<FocusPath> focusPaths()
{
    return {
        {"MessagesListedByEnter", messageListing, messageListOf, MessageList::SubjectColumn,
            QStringLiteral("Plans"), {"EditMessage", "DeleteMessage"}, true},
        {"MessageDeleted", messageDelete, messageListOf, MessageList::SubjectColumn, QStringLiteral("Agenda"),
            {"EditMessage", "DeleteMessage"}, true},
        {"DocumentsReachedByTab", documentTab, documentListOf, 0, QStringLiteral("Agenda"),
            {"OpenItem", "DeleteItem"}, false},
        {"EditorClosedByCtrlW", editorClosedByCtrlW, documentListOf, 0, QStringLiteral("Agenda"),
            {"OpenItem", "DeleteItem"}, false},
        {"MyDocumentKeyringOpened", documentKeysOpened, documentKeysOf, 1, QStringLiteral("Atlas"),
            {"OpenDocument"}, false},
        {"MyDocumentKeyringRefreshed", documentKeysRefreshed, documentKeysOf, 1, QStringLiteral("Atlas"),
            {"OpenDocument"}, false},
    };
}

TEST_P(FocusedRows, TheRowWithTheFocusMarkIsTheChosenRow)
{
    const FocusPath& path = GetParam();
    QWidget* window = path.walk(*this);
    ASSERT_TRUE(window) << "the path could not be walked";
    QAbstractItemView* list = path.list(window);
    ASSERT_TRUE(list);
    ASSERT_EQ(QApplication::focusWidget(), list)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    const QModelIndex current = list->currentIndex();
    ASSERT_TRUE(current.isValid()) << "no row holds the focus mark";
    EXPECT_EQ(current.siblingAtColumn(path.column).data().toString(), path.row);

    EXPECT_TRUE(list->selectionModel()->isSelected(current)) << "the row with the focus mark is not chosen";
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    for (const char* name : path.actions)
        EXPECT_TRUE(action(window, name)->isEnabled()) << name << " is not offered for the row";
    if (path.shown) {
        EXPECT_TRUE(waitUntil([&] {
            return shownMessage(window).contains(QStringLiteral("Subject: ") + path.row);
        })) << "the viewer shows: "
            << shownMessage(window).left(80).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPathIntoAList, FocusedRows, ::testing::ValuesIn(focusPaths()),
    [](const ::testing::TestParamInfo<FocusPath>& info) { return std::string(info.param.name); });

// Many more messages than the list shows: Home, End and the page keys bring the row they reach,
// chosen, into view, also when it is the row they stand on, scrolled out of view (by the scroll
// bar or the wheel).
TEST_F(FocusedRows, TheKeysThatMoveFarBringTheRowTheyReachIntoView)
{
    for (int i = 0; i < 120; ++i) {
        qelt::data::Message message = messageOf(m_user, "Note " + std::to_string(i));
        message.set_message_modification_date(minutesAfter(QDate(2026, 3, 4), i));
        // Named in its To column once the list has read the names of the rows in view.
        store().addRecipient(
            store().addMessage(message).message_id(), m_other.user_id(), qelt::data::Message::TO);
    }
    QWidget* browser = messagesListedByEnter();
    ASSERT_TRUE(browser);
    MessageList* list = messageListIn(browser);
    ASSERT_EQ(list->topLevelItemCount(), 120);
    ASSERT_EQ(QApplication::focusWidget(), list);
    ASSERT_LT(list->viewport()->height(), list->visualItemRect(list->topLevelItem(0)).height() * 60)
        << "the list shows every row";

    enum Bar { Stays, ToTop, ToBottom };
    struct Step
    {
        int key;
        Bar bar; // where the scroll bar is moved before the key
    };
    const Step steps[]
        = {{Qt::Key_End, Stays}, {Qt::Key_Home, Stays}, {Qt::Key_PageDown, Stays}, {Qt::Key_PageDown, Stays},
            {Qt::Key_End, Stays}, {Qt::Key_PageUp, Stays}, {Qt::Key_Home, Stays}, {Qt::Key_Home, ToBottom},
            {Qt::Key_PageUp, ToBottom}, {Qt::Key_End, ToTop}, {Qt::Key_PageDown, ToTop}};
    QScrollBar* bar = list->verticalScrollBar();
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString()
            + (step.bar == Stays        ? ""
                    : step.bar == ToTop ? " scrolled to the top"
                                        : " scrolled to the bottom"));
        if (step.bar != Stays)
            bar->setValue(step.bar == ToTop ? bar->minimum() : bar->maximum());
        keyAtFocus(step.key);
        QTreeWidgetItem* reached = list->currentItem();
        ASSERT_TRUE(reached);
        EXPECT_TRUE(reached->isSelected());
        // Once the rows in view are named and shown, the one reached is among them.
        settle();
        QApplication::sendPostedEvents(list, QEvent::LayoutRequest);
        const QRect place = list->visualItemRect(reached);
        EXPECT_TRUE(place.top() >= 0 && place.bottom() < list->viewport()->height())
            << reached->text(MessageList::SubjectColumn).toStdString() << " at " << place.top()
            << " is out of a page of " << list->viewport()->height();
    }
    EXPECT_EQ(list->currentItem(), list->topLevelItem(119));
}

// A selection moved in the message browser changes what its tool bar's buttons may do, not their
// names: a screen reader hears no name then. A name that does change is heard once.
TEST_F(FocusedRows, AMovedSelectionAnnouncesNoButtonWhoseNameStays)
{
    storeTwoMessages();
    QWidget* browser = messagesListedByEnter();
    ASSERT_TRUE(browser);
    MessageList* list = messageListIn(browser);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QStringList buttons;
    for (const QToolButton* button : browser->findChild<QToolBar*>()->findChildren<QToolButton*>()) {
        if (button->defaultAction())
            buttons << button->accessibleName();
    }
    ASSERT_GE(buttons.size(), 5);
    const auto buttonsHeard = [&buttons](const ScreenReaderScope& reader) {
        QStringList heard;
        for (const QString& name : reader.heard()) {
            if (buttons.contains(name))
                heard << name;
        }
        return heard;
    };

    {
        const ScreenReaderScope reader;
        list->setFocus(Qt::TabFocusReason);
        keyAtFocus(Qt::Key_End);
        keyAtFocus(Qt::Key_Home);
        click(list, list->topLevelItem(1));
        settle();
        EXPECT_EQ(buttonsHeard(reader), QStringList())
            << "heard: " << reader.heard().join(u'|').toStdString();
    }

    const ScreenReaderScope reader;
    action(browser, "EditMessage")->setToolTip(QStringLiteral("Change the message"));
    waitForPostedEvents();
    EXPECT_EQ(reader.heard().count(QStringLiteral("Change the message")), 1)
        << "heard: " << reader.heard().join(u'|').toStdString();
}

} // namespace

} // namespace talvessa::test
