// The browser's panes, the session countdown and the small dialogs on their own: item identity,
// key states, shortcuts, selection signals and what the dialogs hand back.

#include "../viewtestsupport.h"

#include "client/view/documents/createdocumentdialog.h"
#include "client/view/documents/createfolderdialog.h"
#include "client/view/documents/documenteditoroptionsdialog.h"
#include "client/view/documents/mainpanelistwidget.h"
#include "client/view/documents/sessionduration.h"
#include "client/view/documents/sidepanelistwidget.h"

#include "core/lib/registry.h"
#include "gui/itemdata.h"
#include "gui/settings.h"

#include "support/keyclockscope.h"
#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/pinnedkeyclock.h"
#include "support/records/documents.h"
#include "support/records/folders.h"
#include "support/records/keys.h"
#include "support/settingsscope.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTextDocument>
#include <QApplication>
#include <QKeyEvent>

#include <boost/date_time/posix_time/posix_time.hpp>

using talvessa::test::ModalDriver;

namespace {

// Builds the terms of a key. The region is left unset, and what varies between the tests is the
// active bits, the permissions and the expiration.
qelt::data::SecurityDescriptor descriptor(int active, int permissions, const std::string& expiration)
{
    qelt::data::SecurityDescriptor result;
    result.set_active(active);
    // Start and end are the same midnight. The key tests run on the real clock and expect such a
    // key to be open at whatever hour they run, so an equal pair must not act as an empty window.
    result.set_active_from("00:00:00");
    result.set_active_to("00:00:00");
    result.set_permissions(permissions);
    result.set_expiration_date(expiration);
    return result;
}

// The low twenty bits, all set. The tests use this or 0, which makes a key inactive.
constexpr int AllActive = 0xFFFFF;
// Both dates are compared with the current time, so Past has to lie behind any clock the tests run
// on, and Never ahead of it. The pinned clock further down goes past Never by less than a day.
const std::string Never = "9999-12-31 00:00:00";
const std::string Past = "2001-01-01 00:00:00";

// Wraps the support builder of the same name, which takes no properties. With properties 1 the
// main pane shows a usable key in bold, with 0 in the normal font. The text of the item comes from
// the id, so key 3 reads "Doc 3".
qelt::data::DocumentKey documentKey(
    int id, int active, int permissions, const std::string& expiration, int properties)
{
    qelt::data::DocumentKey key = talvessa::test::documentKey(
        id, "Doc " + std::to_string(id), descriptor(active, permissions, expiration));
    key.set_document_key_properties(properties);
    return key;
}

// The folder twin of documentKey; the properties default to 0, a key that is not shown in bold.
qelt::data::FolderKey folderKey(
    int id, int active, int permissions, const std::string& expiration, int properties = 0)
{
    qelt::data::FolderKey key = talvessa::test::folderKey(
        id, "Folder " + std::to_string(id), descriptor(active, permissions, expiration));
    key.set_folder_key_properties(properties);
    return key;
}

// The parent id decides which rows go when a folder is removed from the main pane; 0 leaves the
// folder under none of the folders the tests remove.
qelt::data::Folder folder(int id, const std::string& name, int parent = 0)
{
    qelt::data::Folder result = talvessa::test::folder(id, name);
    result.set_folder_parent_id(parent);
    return result;
}

// The folder id plays the part that the parent id plays for a folder: removing that folder takes
// the document's row along.
qelt::data::Document document(int id, const std::string& name, int folderId = 0)
{
    qelt::data::Document result = talvessa::test::document(id, name);
    result.set_document_folder_id(folderId);
    return result;
}

// Reads the rows from top to bottom, so a comparison checks the order and the number of items as
// well as their texts.
QStringList texts(const QListWidget& list)
{
    QStringList result;
    for (int row = 0; row < list.count(); ++row)
        result << list.item(row)->text();
    return result;
}

// A logged-on user with the home folder 70, for the life of the fixture.
struct LoggedOnUser
{
    // The registry is shared by the whole process, so the destructor has to clear it, or the user
    // would still be logged on in the next test.
    LoggedOnUser()
    {
        qelt::data::User user;
        user.set_user_id(5);
        user.set_user_folder_id(70);
        Registry::instance()->setUser(user);
    }
    ~LoggedOnUser() { Registry::instance()->clear(); }
};

class Panes : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse. The user comes first because the
    // side pane already holds the Home Folder entry with folder id 70 once it is built.
    LoggedOnUser m_user;
    // Declared before the panes so that it outlives them. A QWidget deletes the children it still
    // has, and the panes are members that must not be deleted that way.
    QWidget m_window;
    MainPaneListWidget m_main {&m_window};
    SidePaneListWidget m_side {&m_window};
};

} // namespace

// An id counts once per kind of object: the second folder 1 is ignored and the first text stays,
// while document 1 gets its own row beside folder 1. That leaves five rows from seven calls.
TEST_F(Panes, MainPaneListsEachObjectOnceByItsId)
{
    m_main.addFolderItem(folder(1, "One"));
    m_main.addFolderItem(folder(1, "Renamed elsewhere"));
    // An unset id reads as 0 in protobuf, so this folder takes id 0 with an empty name, and "Zero"
    // after it is a duplicate.
    m_main.addFolderItem(qelt::data::Folder());
    m_main.addFolderItem(folder(0, "Zero"));
    m_main.addDocumentItem(document(1, "Doc"));
    qelt::data::User noFirst;
    noFirst.set_user_id(3);
    noFirst.set_user_last_name("Lee");
    // The text is the last name, a comma and a space, then the first name. A missing part leaves
    // the separator in place, giving "Lee, " here and ", Ann" below.
    m_main.addUserItem(noFirst);
    qelt::data::User noLast;
    noLast.set_user_id(4);
    noLast.set_user_first_name("Ann");
    m_main.addUserItem(noLast);
    EXPECT_EQ(texts(m_main), (QStringList {"One", "", "Doc", "Lee, ", ", Ann"}));
    EXPECT_EQ(m_main.item(2)->type(), DocumentItemType);
}

TEST_F(Panes, KeyItemsFollowTheirKeyState)
{
    // The order of the checks shows in the table. "switched off" has properties 1 but is not bold,
    // since only a usable key stands out as new. "no view" is inactive as well, yet its tooltip
    // names the permission, so that reason comes before inactivity. An expired key gets no row,
    // and its remaining columns are not compared.
    struct Case
    {
        const char* name;
        qelt::data::DocumentKey key;
        bool listed;
        Qt::ItemFlags flags;
        QString toolTip;
        bool bold;
    };
    const Case cases[] = {
        {"usable", documentKey(1, AllActive, 1, Never, 0), true, Qt::ItemIsSelectable | Qt::ItemIsEnabled, "",
            false},
        {"new", documentKey(2, AllActive, 1, Never, 1), true, Qt::ItemIsSelectable | Qt::ItemIsEnabled, "",
            true},
        {"switched off", documentKey(3, 0, 1, Never, 1), true, Qt::NoItemFlags, "Key Inactive", false},
        {"no view", documentKey(4, 0, 2, Never, 0), true, Qt::NoItemFlags, "View Permission Denied", false},
        {"expired", documentKey(5, AllActive, 1, Past, 0), false, Qt::NoItemFlags, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the key under test as the only possible row, so row 0 below is that key.
        m_main.clear();
        m_main.addDocumentKeyItem(c.key);
        // An ASSERT and not an EXPECT, because the lines below use item(0), which is null in an
        // empty list.
        ASSERT_EQ(m_main.count(), c.listed ? 1 : 0);
        if (!c.listed)
            continue;
        EXPECT_EQ(m_main.item(0)->flags(), c.flags);
        EXPECT_EQ(m_main.item(0)->toolTip(), c.toolTip);
        EXPECT_EQ(m_main.item(0)->font().bold(), c.bold);
    }

    // Added again: refreshed in place, or dropped once expired.
    m_main.clear();
    m_main.addFolderKeyItem(folderKey(9, AllActive, 1, Never, 1));
    EXPECT_TRUE(m_main.item(0)->font().bold());
    // The same id with the active bits at 0: the one row stays, loses its flags and also its bold
    // font, although the properties are still 1.
    m_main.addFolderKeyItem(folderKey(9, 0, 1, Never, 1));
    ASSERT_EQ(m_main.count(), 1);
    EXPECT_EQ(m_main.item(0)->flags(), Qt::NoItemFlags);
    EXPECT_FALSE(m_main.item(0)->font().bold());
    m_main.addFolderKeyItem(folderKey(9, AllActive, 1, Past));
    EXPECT_EQ(m_main.count(), 0);

    m_main.addDocumentKeyItem(documentKey(7, AllActive, 1, Never, 1));
    // An update has to replace the stored key as well as the look of the row, because the record
    // is later read back from the item's data. Properties go from 1 to 0 in both.
    m_main.updateDocumentKeyItem(documentKey(7, AllActive, 1, Never, 0));
    EXPECT_FALSE(m_main.item(0)->font().bold());
    EXPECT_EQ(
        m_main.item(0)->data(DocumentKeyRole).value<qelt::data::DocumentKey>().document_key_properties(), 0);
}

// Key items are placed at any instant a timestamp can hold: at the very ends, where the key's
// local date lies outside the calendar (1 January 10000 in Gaza, 31 December 1399 in New York),
// the key is listed and does not open; nothing is thrown into the listing.
TEST_F(Panes, KeyItemsAtTheEndsOfTimeAreListedAndDoNotOpen)
{
    // London is the counterpart to Gaza: it keeps UTC in December, so at the same instant its
    // local date is still 31 December 9999 and the key opens. The local date closes the key, not
    // the instant itself.
    const struct
    {
        const char* name;
        const char* now;
        const char* region;
        Qt::ItemFlags flags;
    } cases[] = {
        {"last second in Gaza", "9999-12-31 23:59:59", "Asia/Gaza", Qt::NoItemFlags},
        {"first second in New York", "1400-01-01 00:00:00", "America/New_York", Qt::NoItemFlags},
        {"last second in London", "9999-12-31 23:59:59", "Europe/London",
            Qt::ItemIsSelectable | Qt::ItemIsEnabled},
        {"an ordinary day in Gaza", "2027-06-15 10:00:00", "Asia/Gaza",
            Qt::ItemIsSelectable | Qt::ItemIsEnabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is declared before the scope that refers to it, so the scope ends first. Both
        // live for one case, and the next case pins its own time.
        const talvessa::test::PinnedKeyClock clock(boost::posix_time::time_from_string(c.now));
        const talvessa::test::KeyClockScope pinned(clock);
        qelt::data::DocumentKey document = documentKey(1, AllActive, 1, Never, 0);
        qelt::data::FolderKey folder = folderKey(2, AllActive, 1, Never);
        // The mutable accessors point into the two keys, so the terms are changed in place and
        // both kinds of key are tested under the same region and hours.
        for (qelt::data::SecurityDescriptor* terms : {document.mutable_document_key_security_descriptor(),
                 folder.mutable_folder_key_security_descriptor()}) {
            terms->set_active_region(c.region);
            terms->set_active_from("00:00:00");
            // From 00:00:00 to 24:00:00 covers the whole local day, so the hour cannot be what
            // closes a key here.
            terms->set_active_to("24:00:00");
        }
        m_main.clear();
        EXPECT_NO_THROW(m_main.addDocumentKeyItem(document));
        EXPECT_NO_THROW(m_main.addFolderKeyItem(folder));
        // In the two last-second cases the time is 23:59:59 on the day that Never names at
        // 00:00:00. The keys must still be listed and not be dropped as expired.
        ASSERT_EQ(m_main.count(), 2);
        for (int row = 0; row < m_main.count(); ++row)
            EXPECT_EQ(m_main.item(row)->flags(), c.flags) << m_main.item(row)->text().toStdString();
    }
}

// A description is shown in the item's tooltip as typed, also when it looks like markup: the
// tooltip, which Qt may take for rich text, reads back as the description.
TEST_F(Panes, DescriptionsShowInTooltipsAsTyped)
{
    // The list runs from plain text through bare special characters to complete tags, so tooltips
    // that Qt shows as plain text and ones it would render are both covered.
    const char* const descriptions[]
        = {"quarterly", "a < b & c", "<b>Q1</b> & <i>more</i>", "<img src=\"x.png\">", "<p>two\nlines</p>"};
    for (const char* description : descriptions) {
        SCOPED_TRACE(description);
        m_main.clear();
        // This removes the two home entries too, so the shortcut added below is the last and only
        // row of the side pane.
        m_side.clear();
        qelt::data::Folder described = folder(1, "Reports");
        described.set_folder_description(description);
        // The qualifier is needed: inside its own initializer the variable already hides the
        // helper function of the same name.
        qelt::data::Document document = ::document(2, "Plan");
        document.set_document_description(description);
        m_main.addFolderItem(described);
        m_main.addDocumentItem(document);
        m_side.addFolderShortcutItem(described);
        const QString typed = QString::fromUtf8(description);
        // The pointers are taken before the updates and read after them, so the updates have to
        // change the existing items. An update that replaced an item would leave a dangling
        // pointer here.
        QList<QListWidgetItem*> items {m_main.item(0), m_main.item(1), m_side.item(m_side.count() - 1)};
        // A redescription shows the same way.
        m_main.redescribeFolderItem(described);
        m_side.redescribeFolderShortcutItem(described);
        m_main.updateDocumentItem(document);
        for (const QListWidgetItem* item : items) {
            const QString tip = item->toolTip();
            if (!Qt::mightBeRichText(tip)) {
                EXPECT_EQ(tip, typed);
                continue;
            }
            // A tooltip that Qt takes for rich text is rendered the same way here, and the visible
            // text is compared. For "<b>Q1</b> & <i>more</i>" the tags themselves must be
            // readable, not turn Q1 bold.
            QTextDocument shown;
            shown.setHtml(tip);
            // Rendering may turn the line break of "two\nlines" into other white space.
            // simplified() reduces each run to one space on both sides, so only the visible
            // characters count.
            EXPECT_EQ(shown.toPlainText().simplified(), typed.simplified());
        }
    }
}

TEST_F(Panes, RemovingAFolderTakesItsChildrenAndItsShortcut)
{
    // The panes do not know each other; the main pane announces the removal by a signal. Without
    // this connection the shortcut "Gone" would stay.
    QObject::connect(&m_main, &MainPaneListWidget::removeFolderShortcutItem, &m_side,
        &SidePaneListWidget::removeFolderShortcutItem);
    m_main.addFolderItem(folder(1, "Gone"));
    m_main.addFolderItem(folder(2, "Child", 1));
    m_main.addFolderItem(folder(3, "Stays"));
    m_main.addDocumentItem(document(4, "Inside", 1));
    m_main.addDocumentItem(document(5, "Outside", 3));
    m_side.addFolderShortcutItem(folder(1, "Gone"));
    m_side.addFolderShortcutItem(folder(2, "Child", 1));
    // Takes folder 1 and the rows that name it as their parent, "Child" and "Inside". "Outside"
    // stays because its folder is 3. In the side pane only the shortcut of folder 1 itself goes,
    // so "Child" keeps its entry there.
    m_main.removeFolderItem(1);
    EXPECT_EQ(texts(m_main), (QStringList {"Stays", "Outside"}));
    EXPECT_EQ(texts(m_side), (QStringList {"Home Folder", "Home Groups", "Child"}));
}

// Since the panes list an id only once, whatever takes a row away must also make its id free
// again. The test tries this for clear(), for the remove calls and for a key that goes because it
// expired.
TEST_F(Panes, ARowRemovedOrClearedIsListedAgainWhenItComesBack)
{
    m_main.addFolderItem(folder(1, "Folder"));
    m_main.addDocumentItem(document(2, "Doc"));
    m_main.addDocumentKeyItem(documentKey(3, AllActive, 1, Never, 0));
    m_main.clear(); // as the browser does before it lists another place
    m_main.addFolderItem(folder(1, "Folder"));
    m_main.addDocumentItem(document(2, "Doc"));
    m_main.addDocumentKeyItem(documentKey(3, AllActive, 1, Never, 0));
    EXPECT_EQ(texts(m_main), (QStringList {"Folder", "Doc", "Doc 3"}));

    m_main.removeDocumentItem(2);
    m_main.addDocumentKeyItem(documentKey(3, AllActive, 1, Past, 0)); // expired: its row goes
    m_main.removeFolderItem(1);
    EXPECT_EQ(texts(m_main), QStringList());
    m_main.addDocumentItem(document(2, "Doc again"));
    m_main.addDocumentKeyItem(documentKey(3, AllActive, 1, Never, 0));
    m_main.addFolderItem(folder(1, "Folder again"));
    // The rename finds its row by id, so it also shows that the id leads to the new row and not to
    // the one removed before.
    m_main.renameFolderItem(folder(1, "Renamed"));
    EXPECT_EQ(texts(m_main), (QStringList {"Doc again", "Doc 3", "Renamed"}));

    m_side.addFolderShortcutItem(folder(1, "Folder"));
    m_side.removeFolderShortcutItem(1);
    m_side.addFolderShortcutItem(folder(1, "Folder again"));
    EXPECT_EQ(texts(m_side), (QStringList {"Home Folder", "Home Groups", "Folder again"}));
    // Adding a shortcut makes it current: rows 0 and 1 are the home entries, so the new one is row
    // 2.
    EXPECT_EQ(m_side.currentRow(), 2);
}

TEST_F(Panes, RenamesReachTheShortcutEvenForAnUnlistedFolder)
{
    QObject::connect(&m_main, &MainPaneListWidget::renameFolderShortcutItem, &m_side,
        &SidePaneListWidget::renameFolderShortcutItem);
    m_side.addFolderShortcutItem(folder(8, "Old"));
    // The main pane is empty here, so no row is renamed, but the signal must still go out: a
    // shortcut can exist for a folder that the main pane does not list at the moment.
    m_main.renameFolderItem(folder(8, "New"));
    EXPECT_EQ(m_side.item(2)->text(), QStringLiteral("New"));
    // The record behind the shortcut has to follow along with the text, since that record is what
    // is handed on when the entry is used.
    EXPECT_EQ(m_side.item(2)->data(FolderRole).value<qelt::data::Folder>().folder_name(), "New");
}

TEST_F(Panes, SelectionSignalsNameTheSelectedRecord)
{
    // A list and a counter, not flags, so that a signal sent twice for one change of selection
    // fails the test.
    std::vector<int> folders;
    int none = 0;
    QObject::connect(&m_main, &MainPaneListWidget::folderItemSelected,
        [&](const qelt::data::Folder& selected) { folders.push_back(selected.folder_id()); });
    QObject::connect(&m_main, &MainPaneListWidget::noItemSelected, [&] { ++none; });
    m_main.addFolderItem(folder(1, "One"));
    m_main.setCurrentRow(0);
    EXPECT_EQ(folders, std::vector<int> {1});
    m_main.clearSelection();
    EXPECT_EQ(none, 1);
}

TEST_F(Panes, SidePaneKeepsOneShortcutPerObjectAndDisablesInactiveFolderKeys)
{
    EXPECT_EQ(texts(m_side), (QStringList {"Home Folder", "Home Groups"}));
    EXPECT_EQ(m_side.item(0)->data(FolderRole).value<qelt::data::Folder>().folder_id(), 70);

    m_side.addFolderShortcutItem(folder(1, "One"));
    // The second shortcut with id 1 is ignored, and the first text stays.
    m_side.addFolderShortcutItem(folder(1, "Renamed"));
    EXPECT_EQ(texts(m_side), (QStringList {"Home Folder", "Home Groups", "One"}));
    EXPECT_EQ(m_side.currentRow(), 2);

    // A shortcut for an inactive key is added as row 3 but disabled, and it does not become
    // current: row 2 stays.
    m_side.addFolderKeyShortcutItem(folderKey(20, 0, 1, Never));
    EXPECT_EQ(m_side.currentRow(), 2);
    EXPECT_FALSE(m_side.item(3)->flags() & Qt::ItemIsEnabled);
    // Adding the same key again does not refresh it, unlike in the main pane. Row 3 keeps its
    // first terms even though the key passed in is active now.
    m_side.addFolderKeyShortcutItem(folderKey(20, AllActive, 1, Never));
    EXPECT_FALSE(m_side.item(3)->flags() & Qt::ItemIsEnabled);

    m_side.addFolderKeyShortcutItem(folderKey(21, AllActive, 1, Never));
    EXPECT_EQ(m_side.currentRow(), 4);
    // 0x41 is the earlier permission 1 plus the bit 0x40. The update goes by key id, so row 4 gets
    // the new value and row 3, key 20, still has 1.
    m_side.updateFolderKeyShortcutItem(folderKey(21, AllActive, 0x41, Never));
    EXPECT_EQ(m_side.item(4)
                  ->data(FolderKeyRole)
                  .value<qelt::data::FolderKey>()
                  .folder_key_security_descriptor()
                  .permissions(),
        0x41);
    EXPECT_EQ(m_side.item(3)
                  ->data(FolderKeyRole)
                  .value<qelt::data::FolderKey>()
                  .folder_key_security_descriptor()
                  .permissions(),
        1);

    // The arrow keys move the current entry without opening it: the entry shown stays selected.
    m_side.setCurrentRow(0);
    int opened = 0;
    QObject::connect(&m_side, &SidePaneListWidget::itemOpened, [&opened] { ++opened; });
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // sendEvent delivers at once and takes no ownership, so the event may live on the stack and
    // the result can be checked on the next line.
    QApplication::sendEvent(&m_side, &down);
    EXPECT_EQ(m_side.currentRow(), 1);
    EXPECT_EQ(m_side.selectedItems(), QList<QListWidgetItem*> {m_side.item(0)});
    EXPECT_EQ(opened, 0);
}

TEST_F(Panes, ClickingHomeGroupsNamesAnEmptyGroupKeyFirst)
{
    QStringList order;
    QObject::connect(
        &m_side, &SidePaneListWidget::groupKeyItemSelected, [&](const qelt::data::GroupKey& key) {
            // A protobuf message with no field set serializes to 0 bytes, so "selected 0" says
            // that the key is empty.
            order << QStringLiteral("selected %1").arg(key.ByteSizeLong());
        });
    QObject::connect(&m_side, &SidePaneListWidget::openHomeGroups, [&] { order << QStringLiteral("open"); });
    // Emitting the signal stands in for a mouse click, so the pane needs no window on screen and
    // no item geometry.
    emit m_side.itemClicked(m_side.item(1));
    EXPECT_EQ(order, (QStringList {"selected 0", "open"}));
}

TEST_F(Panes, UserShortcutWithANullIdIsLoggedAndTheScanGoesOn)
{
    talvessa::test::LogCapture log;
    qelt::data::User broken;
    // INT_MIN is the value that counts as a null id. The user still gets a row, and adding user 9
    // must get past that row: two home entries and two users make 4.
    broken.set_user_id(INT_MIN);
    m_side.addUserShortcutItem(broken);
    qelt::data::User user;
    user.set_user_id(9);
    m_side.addUserShortcutItem(user);
    EXPECT_EQ(m_side.count(), 4);
    EXPECT_TRUE(log.contains(QStringLiteral("assertion failed for '! iUserId.null()'")));
}

TEST(SessionCountdown, ShowsHoursAndMinutesLeftAndClosesInTheLastMinute)
{
    // The text is whole hours and minutes: 5400 seconds are 1 hour 30 minutes, and 360000 are 100
    // hours, which takes three digits. 3600 is a full hour and gives no warning yet. 0 shows no
    // countdown at all.
    struct Case
    {
        unsigned int seconds;
        QString text;
        bool warning;
    };
    const Case cases[] = {
        {0, "", false},
        {30, "Session Duration [00:00], less than an hour left", true},
        {5400, "Session Duration [01:30]", false},
        {3600, "Session Duration [01:00]", false},
        {360000, "Session Duration [100:00]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // On the heap because closing deletes it. The QPointer becomes null when that happens,
        // which is how the test sees that the window was closed.
        auto* window = new QMainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QMainWindow> guard(window);
        window->show();
        SessionDuration countdown(window);
        countdown.initializeStatus(c.seconds);
        EXPECT_EQ(countdown.label()->text(), c.text);
        EXPECT_EQ(countdown.label()->property("warning").toBool(), c.warning);
        // Calls the timer's handler directly, so the test does not wait for real time to pass.
        countdown.timeoutEventHandler(1, std::string());
        // A window closed with WA_DeleteOnClose is deleted by a posted event. No event loop runs
        // here, so the event has to be sent by hand before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Only the countdown with less than a minute left closes its window.
        EXPECT_EQ(guard.isNull(), c.seconds == 30);
        // Frees the window in the cases that left it open; if it is gone already, the pointer is
        // null and the delete does nothing.
        delete guard.data();
    }
}

// This window is not deleted on closing, so visibility tells whether it was closed. With 30
// seconds left the handler would have closed it, had reset() not come first.
TEST(SessionCountdown, ResetStopsItForGood)
{
    auto* window = new QMainWindow;
    QPointer<QMainWindow> guard(window);
    window->show();
    SessionDuration countdown(window);
    countdown.initializeStatus(30);
    countdown.reset();
    EXPECT_TRUE(countdown.label()->text().isEmpty());
    countdown.timeoutEventHandler(1, std::string());
    EXPECT_TRUE(window->isVisible());
    delete window;
}

TEST(CreateDialogs, HandBackTrimmedTextsOnlyAfterOk)
{
    // Only the ends are trimmed: the two spaces inside "two  words" stay. A name of nothing but
    // spaces is accepted and comes back empty, and 300 characters come back uncut. After Cancel
    // the getters are not read.
    struct Case
    {
        QString name;
        QString description;
        bool ok;
        QString wantName;
        QString wantDescription;
    };
    const Case cases[] = {
        {"  Report  ", " two  words ", true, "Report", "two  words"},
        {"   ", "", true, "", ""},
        {QString(300, QLatin1Char('x')), "", true, QString(300, QLatin1Char('x')), ""},
        {"Report", "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        CreateFolderDialog folders(nullptr);
        CreateDocumentDialog documents(nullptr);
        // The type is spelled out because the two addresses have different pointer types, from
        // which no common element type can be deduced.
        for (QDialog* dialog : std::initializer_list<QDialog*> {&folders, &documents}) {
            ModalDriver driver;
            // The answers have to be set up before exec(), which does not return until the dialog
            // is closed.
            driver.next()
                .fill("nameLineEdit", c.name)
                .fill("descriptionLineEdit", c.description)
                .press(c.ok ? "okButton" : "cancelButton");
            EXPECT_EQ(dialog->exec(), c.ok ? QDialog::Accepted : QDialog::Rejected);
            EXPECT_TRUE(driver.verify());
        }
        if (!c.ok)
            continue;
        EXPECT_EQ(folders.getFolderName(), c.wantName);
        EXPECT_EQ(folders.getFolderDescription(), c.wantDescription);
        EXPECT_EQ(documents.getDocumentName(), c.wantName);
        EXPECT_EQ(documents.getDocumentDescription(), c.wantDescription);
    }
    CreateFolderDialog folder(nullptr);
    EXPECT_EQ(folder.windowTitle(), QStringLiteral("Create Folder"));
    CreateDocumentDialog document(nullptr);
    EXPECT_EQ(document.windowTitle(), QStringLiteral("Create Document"));
}

namespace {

// Names the checkable buttons that are on, so plain push buttons are left out. The names are
// sorted because findChildren follows the object tree, which says nothing about the options.
QStringList checked(const DocumentEditorOptionsDialog& dialog)
{
    QStringList names;
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->isCheckable() && button->isChecked())
            names << button->objectName();
    }
    names.sort();
    return names;
}

// Reads the keys directly inside the options group. endGroup() must match beginGroup(), because
// the settings object is shared and a group left open would be put before the keys of later calls.
QMap<QString, QVariant> stored()
{
    QMap<QString, QVariant> values;
    Settings* settings = Settings::instance();
    settings->beginGroup(QStringLiteral("DocumentEditor/Options"));
    for (const QString& key : settings->childKeys())
        values.insert(key, settings->value(key));
    settings->endGroup();
    return values;
}

// Kept in sorted order, since it is compared with the sorted result of checked(). A new name has
// to go in its alphabetical place.
const QStringList Defaults {"formattingToolBarBreak", "formattingToolBarDisplay", "formattingToolBarTop",
    "iconToolBarTop", "revisionHistoryDockWidgetLeft", "standardToolBarDisplay", "standardToolBarTop",
    "urlAttachmentsDockWidgetBottom"};

} // namespace

TEST(EditorOptions, OpensWithTheDefaultsAndSavesAllTwelveKeys)
{
    talvessa::test::SettingsScope scope;
    {
        DocumentEditorOptionsDialog dialog(nullptr);
        EXPECT_EQ(checked(dialog), Defaults);
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Save);
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_TRUE(driver.verify());
    }
    const QMap<QString, QVariant> values = stored();
    // Twelve keys although only eight buttons are checked: options that are off are written as
    // well, such as IconToolBarDisplay.
    EXPECT_EQ(values.size(), 12);
    // The areas are stored as Qt's enum values: 4 is the top tool bar area, and for dock widgets 8
    // is the bottom and 1 the left. These match the Top, Bottom and Left buttons in Defaults.
    EXPECT_EQ(values.value("StandardToolBarArea").toInt(), 4);
    EXPECT_EQ(values.value("UrlAttachmentsDockWidgetArea").toInt(), 8);
    EXPECT_EQ(values.value("RevisionHistoryDockWidgetArea").toInt(), 1);
    EXPECT_TRUE(values.value("FormattingToolBarBreak").toBool());
    EXPECT_FALSE(values.value("IconToolBarDisplay").toBool());
}

TEST(EditorOptions, UnknownAreasShowTheDefaultAreaAndResetWritesOnlyOnSave)
{
    talvessa::test::SettingsScope scope;
    Settings* settings = Settings::instance();
    // 3 is the left and right areas combined and 16 is no tool bar area, so neither matches a
    // single choice and both show as Top. The 8 below is a valid dock area, the bottom, and must
    // be shown as stored.
    settings->setValue("DocumentEditor/Options/StandardToolBarArea", 3);
    settings->setValue("DocumentEditor/Options/IconToolBarArea", 16);
    settings->setValue("DocumentEditor/Options/RevisionHistoryDockWidgetArea", 8);
    settings->setValue("DocumentEditor/Options/IconToolBarDisplay", true);
    {
        DocumentEditorOptionsDialog dialog(nullptr);
        QStringList want = Defaults;
        want.removeAll("revisionHistoryDockWidgetLeft");
        want << "revisionHistoryDockWidgetBottom"
             << "iconToolBarDisplay";
        // The replaced names were appended at the end, so the list has to be sorted again to
        // compare with checked().
        want.sort();
        EXPECT_EQ(checked(dialog), want);
        ModalDriver driver;
        // Reset changes only the buttons in the dialog. Cancel then leaves the settings as they
        // were, even the unknown 3.
        driver.next().press(QDialogButtonBox::Reset).press(QDialogButtonBox::Cancel);
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_TRUE(driver.verify());
    }
    EXPECT_EQ(stored().value("IconToolBarDisplay").toBool(), true);
    EXPECT_EQ(stored().value("StandardToolBarArea").toInt(), 3);
    {
        DocumentEditorOptionsDialog dialog(nullptr);
        ModalDriver driver;
        // Saving without touching anything writes what the dialog shows: the unknown 3 and 16
        // become 4, while the valid 8 stays.
        driver.next().press(QDialogButtonBox::Save);
        dialog.exec();
        EXPECT_TRUE(driver.verify());
    }
    EXPECT_EQ(stored().value("StandardToolBarArea").toInt(), 4);
    EXPECT_EQ(stored().value("IconToolBarArea").toInt(), 4);
    EXPECT_EQ(stored().value("RevisionHistoryDockWidgetArea").toInt(), 8);
    {
        DocumentEditorOptionsDialog dialog(nullptr);
        ModalDriver driver;
        // The same Reset as before, this time followed by Save, so the defaults reach the
        // settings: the icon tool bar is off and the revision history goes from 8 back to 1.
        driver.next().press(QDialogButtonBox::Reset).press(QDialogButtonBox::Save);
        dialog.exec();
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(checked(dialog), Defaults);
    }
    EXPECT_FALSE(stored().value("IconToolBarDisplay").toBool());
    EXPECT_EQ(stored().value("RevisionHistoryDockWidgetArea").toInt(), 1);
}
