// A browser whose record a second session of the same user deleted, the user's action on it
// refused. The row goes, the writes that needed the record go off with it, and nothing else does:
// Refresh (F5) lists again whatever was refused, and the row the user is on keeps its actions.

#include "othersession.h"
#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messagereaderview.h"

#include "gui/window/panenotice.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/waituntil.h"

#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletefolderreply3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "deletemessagefolderreply3.pb.h"
#include "deletemessagefolderrequest3.pb.h"
#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "opcode.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace talvessa::test {

namespace {

class RefreshAfterRefusal;

// A refusal of the message browser's own, or of a window beside it, about a record another
// session deleted.
struct RefusedUnderBrowser
{
    const char* name;
    // Opens the browser (and any window beside it) with the record the action is about.
    std::function<QWidget*(RefreshAfterRefusal&)> open;
    std::function<bool(RefreshAfterRefusal&, OtherSession&)> deleteElsewhere;
    // The user's action on the deleted record, and the dialogs it runs.
    std::function<void(RefreshAfterRefusal&, QWidget* browser)> act;
    std::function<void(ModalDriver&)> answer;
    // Whether the browser still lists the record.
    std::function<bool(QWidget* browser)> lists;
    // The row the user is on, which the refusal was not about: its actions stay.
    const char* keptCurrent = nullptr;
};

void PrintTo(const RefusedUnderBrowser& refused, std::ostream* os)
{
    *os << refused.name;
}

class RefreshAfterRefusal : public ScenarioFixture, public ::testing::WithParamInterface<RefusedUnderBrowser>
{
public:
    using ScenarioFixture::action;
    using ScenarioFixture::m_other;
    using ScenarioFixture::m_user;
    using ScenarioFixture::openPlansAndTrips;
    using ScenarioFixture::store;

    // The reader of "Lunch", which the other user sent, beside the browser that lists it with
    // the user's own "Plans" current.
    QWidget* openLunchBesidePlans()
    {
        m_reader = ScenarioFixture::openLunch(&m_recordId);
        if (!m_reader)
            return nullptr;
        QWidget* browser = openPlansAndTrips(false);
        return browser && messageRow(browser, QStringLiteral("Lunch")) ? browser : nullptr;
    }

    static bool listsPlans(QWidget* browser)
    {
        return messageRow(browser, QStringLiteral("Plans")) != nullptr;
    }
    static bool listsLunch(QWidget* browser)
    {
        return messageRow(browser, QStringLiteral("Lunch")) != nullptr;
    }
    static bool listsTrips(QWidget* browser)
    {
        return messageFolderItem(browser, QStringLiteral("Trips")) != nullptr;
    }

    QPointer<MessageReaderView> m_reader;
    int m_recordId = 0;
    int m_folderId = 0;
};

bool deleteMessageElsewhere(int messageId, OtherSession& other)
{
    qelt::data::DeleteMessageRequest remove;
    remove.set_message_id(messageId);
    remove.set_message_subject("Plans");
    return other.write<qelt::data::DeleteMessageReply>(common::opcode::DeleteMessage, remove);
}

const RefusedUnderBrowser refusedUnderBrowser[] = {
    // The reader's answer to a copy deleted elsewhere is refused; the reader closes and the
    // browser beside it loses the row, while the user stays on another message.
    {"ReaderRefusedAMessageBesideTheBrowser", [](RefreshAfterRefusal& t) { return t.openLunchBesidePlans(); },
        [](RefreshAfterRefusal& t, OtherSession& other) {
            qelt::data::DeleteMessageUserRequest remove;
            remove.set_message_user_message_id(t.m_recordId);
            remove.set_message_user_user_id(t.m_user.user_id());
            return other.write<qelt::data::DeleteMessageUserReply>(common::opcode::DeleteMessageUser, remove);
        },
        [](RefreshAfterRefusal& t, QWidget*) {
            t.m_reader->findChild<QPushButton*>(QStringLiteral("ReplyTo"))->click();
        },
        [](ModalDriver& d) { d.next().press(QDialogButtonBox::Ok); }, &RefreshAfterRefusal::listsLunch,
        "Plans"},
    // The user's delete of the message current, deleted elsewhere first.
    {"DeleteOfAMessageGoneElsewhere",
        [](RefreshAfterRefusal& t) { return t.openPlansAndTrips(false, &t.m_recordId); },
        [](RefreshAfterRefusal& t, OtherSession& other) {
            return deleteMessageElsewhere(t.m_recordId, other);
        },
        [](RefreshAfterRefusal&, QWidget* browser) {
            RefreshAfterRefusal::action(browser, "DeleteMessage")->trigger();
        },
        [](ModalDriver& d) { d.next().press(QDialogButtonBox::Ok); }, &RefreshAfterRefusal::listsPlans},
    // The user's rename of the folder selected, deleted elsewhere.
    {"RenameOfAFolderGoneElsewhere",
        [](RefreshAfterRefusal& t) { return t.openPlansAndTrips(true, nullptr, &t.m_folderId); },
        [](RefreshAfterRefusal& t, OtherSession& other) {
            qelt::data::DeleteMessageFolderRequest remove;
            remove.set_message_folder_id(t.m_folderId);
            return other.write<qelt::data::DeleteMessageFolderReply>(
                common::opcode::DeleteMessageFolder, remove);
        },
        [](RefreshAfterRefusal&, QWidget* browser) {
            RefreshAfterRefusal::action(browser, "EditMessageFolder")->trigger();
        },
        [](ModalDriver& d) {
            d.next().fill(QString(), "Journeys").press(QDialogButtonBox::Ok);
            d.next().press(QDialogButtonBox::Ok);
        },
        &RefreshAfterRefusal::listsTrips},
};

std::string refusedName(const ::testing::TestParamInfo<RefusedUnderBrowser>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(RefreshAfterRefusal, RefreshStillListsAndTheRowTheUserIsOnKeepsItsActions)
{
    const RefusedUnderBrowser& refused = GetParam();
    QWidget* browser = refused.open(*this);
    ASSERT_NE(browser, nullptr);
    OtherSession other(m_server, UserName, Password);
    ASSERT_TRUE(other.loggedOn());
    ASSERT_TRUE(refused.deleteElsewhere(*this, other));

    ModalDriver driver;
    refused.answer(driver);
    refused.act(*this, browser);
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(driver.verify()) << driver.failures().join(" | ").toStdString();
    waitUntil([&] { return !refused.lists(browser); });
    EXPECT_FALSE(refused.lists(browser));

    EXPECT_TRUE(action(browser, "Refresh")->isEnabled());
    if (refused.keptCurrent) {
        ASSERT_NE(messageRow(browser, QString::fromLatin1(refused.keptCurrent)), nullptr);
        EXPECT_TRUE(action(browser, "DeleteMessage")->isEnabled());
        EXPECT_TRUE(action(browser, "EditMessage")->isEnabled());
    }

    // Mail that came meanwhile is listed by F5, as the user presses it.
    const qelt::data::Message news = store().addMessage(messageOf(m_other, "News"));
    store().addRecipient(
        news.message_id(), m_user.user_id(), qelt::data::Message::TO, 1, m_user.user_message_folder_id());
    activate(browser);
    QWidget* focus = QApplication::focusWidget();
    QTest::keySequence(
        focus && focus->window() == browser ? focus : browser, QKeySequence(QKeySequence::Refresh));
    waitUntil([&] { return messageRow(browser, QStringLiteral("News")) != nullptr; });
    EXPECT_NE(messageRow(browser, QStringLiteral("News")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRefusal, RefreshAfterRefusal, ::testing::ValuesIn(refusedUnderBrowser), refusedName);

namespace {

class GoneUnderBrowser;

// A record of each kind shown in a browser, deleted by the other session, and the browser's own
// action on it refused.
struct GoneRecordCase
{
    const char* name;
    // Opens the browser with the record shown (the place it has open, a row selected).
    std::function<QWidget*(GoneUnderBrowser&)> open;
    std::function<bool(GoneUnderBrowser&, OtherSession&)> deleteElsewhere;
    std::function<void(QWidget* browser)> act;
    // The dialogs the action runs before the server is asked.
    std::function<void(ModalDriver&)> answerFirst;
    QString told; // the refusal, said once
    std::function<bool(QWidget* browser)> shows;
    std::vector<const char*> writesOff;
    QString paneSays = QString(); // what the browser's pane says in place of the record
};

void PrintTo(const GoneRecordCase& gone, std::ostream* os)
{
    *os << gone.name;
}

class GoneUnderBrowser : public ScenarioFixture, public ::testing::WithParamInterface<GoneRecordCase>
{
public:
    using ScenarioFixture::action;
    using ScenarioFixture::m_user;
    using ScenarioFixture::openPlansWithAPermissionChanged;
    using ScenarioFixture::store;

    // The document browser on the user's home folder, which holds the folder "DelF" and the
    // document "Notes".
    DocumentBrowserView* openHome()
    {
        m_folderId = store().addFolder(m_user.user_folder_id(), "DelF");
        m_recordId = store().addDocument(m_user.user_folder_id(), "Notes");
        action(console(), "DocumentBrowser")->trigger();
        const QList<DocumentBrowserView*> browsers = windows<DocumentBrowserView>();
        if (browsers.size() != 1)
            return nullptr;
        clickFirstPlace(browsers.first()->sidePane());
        return browsers.first();
    }

    // The same browser with "DelF" open as its place, as a double-click opens it.
    QWidget* openDelF()
    {
        DocumentBrowserView* browser = openHome();
        QListWidgetItem* delF = browser ? item(browser->mainPane(), QStringLiteral("DelF")) : nullptr;
        if (!delF)
            return nullptr;
        emit browser->mainPane()->itemActivated(delF);
        settle();
        return browser->sidePane()->currentItem()
                && browser->sidePane()->currentItem()->text() == QStringLiteral("DelF")
            ? browser
            : nullptr;
    }

    // The other session deletes the folder "DelF".
    static bool deleteDelF(GoneUnderBrowser& t, OtherSession& other)
    {
        qelt::data::DeleteFolderRequest remove;
        remove.set_folder_id(t.m_folderId);
        remove.set_folder_name("DelF");
        return other.write<qelt::data::DeleteFolderReply>(common::opcode::DeleteFolder, remove);
    }

    // The folder "DelF" of the browser's rows opened as its place, as a double-click opens it.
    static void enterDelF(QWidget* window)
    {
        auto* browser = static_cast<DocumentBrowserView*>(window);
        if (QListWidgetItem* delF = item(browser->mainPane(), QStringLiteral("DelF")))
            emit browser->mainPane()->itemActivated(delF);
        settle();
    }

    // The same browser with the row of "Notes" selected.
    QWidget* selectNotes()
    {
        DocumentBrowserView* browser = openHome();
        return browser && clickItem(browser->mainPane(), QStringLiteral("Notes")) ? browser : nullptr;
    }

    // Whether the browser shows "DelF" anywhere: as a row or as the place open.
    static bool showsDelF(QWidget* window)
    {
        auto* browser = static_cast<DocumentBrowserView*>(window);
        return item(browser->mainPane(), QStringLiteral("DelF"))
            || item(browser->sidePane(), QStringLiteral("DelF"));
    }
    static bool showsNotes(QWidget* window)
    {
        return item(static_cast<DocumentBrowserView*>(window)->mainPane(), QStringLiteral("Notes"))
            != nullptr;
    }
    static bool showsPlans(QWidget* window) { return messageRow(window, QStringLiteral("Plans")) != nullptr; }

    int m_recordId = 0;
    int m_folderId = 0;
};

// New Document by its key in the folder "DelF", which the other session deleted: open as the
// browser's place before the delete, or opened only after it (then its listing finds nothing, and
// the refusal of New Document is what tells the browser that it went).
GoneRecordCase newDocumentInDelF(const char* name, bool openedAfter)
{
    return {name,
        [openedAfter](GoneUnderBrowser& t) -> QWidget* { return openedAfter ? t.openHome() : t.openDelF(); },
        &GoneUnderBrowser::deleteDelF,
        [openedAfter](QWidget* browser) {
            if (openedAfter)
                GoneUnderBrowser::enterDelF(browser);
            QWidget* focus = QApplication::focusWidget();
            QTest::keySequence(
                focus && focus->window() == browser ? focus : browser, QKeySequence(QKeySequence::New));
        },
        [](ModalDriver& d) { d.next().fill("nameLineEdit", "Plan").press("okButton"); },
        "The document 'Plan' was not created.", &GoneUnderBrowser::showsDelF,
        {"NewDocument", "NewFolder", "PasteItem"},
        "The folder 'DelF' no longer exists: nothing can be made or pasted in it. Choose another place."};
}

const GoneRecordCase goneRecordCases[] = {
    newDocumentInDelF("FolderOpenAsThePlace", false),
    newDocumentInDelF("FolderOpenedAfterItWent", true),
    // The row of a document deleted elsewhere, opened.
    {"DocumentRow", [](GoneUnderBrowser& t) { return t.selectNotes(); },
        [](GoneUnderBrowser& t, OtherSession& other) {
            qelt::data::DeleteDocumentRequest remove;
            remove.set_document_id(t.m_recordId);
            remove.set_document_name("Notes");
            return other.write<qelt::data::DeleteDocumentReply>(common::opcode::DeleteDocument, remove);
        },
        [](QWidget* browser) { GoneUnderBrowser::action(browser, "OpenItem")->trigger(); }, nullptr,
        "The document 'Notes' could not be opened.", &GoneUnderBrowser::showsNotes,
        {"RenameItem", "RedescribeItem", "DeleteItem"}},
    // The changed permissions of a message deleted elsewhere, saved.
    {"MessageRow", [](GoneUnderBrowser& t) { return t.openPlansWithAPermissionChanged(&t.m_recordId); },
        [](GoneUnderBrowser& t, OtherSession& other) { return deleteMessageElsewhere(t.m_recordId, other); },
        [](QWidget* browser) { GoneUnderBrowser::action(browser, "Save")->trigger(); }, nullptr, QString(),
        &GoneUnderBrowser::showsPlans, {"Save", "SaveAll", "EditMessage", "DeleteMessage"}},
};

std::string goneName(const ::testing::TestParamInfo<GoneRecordCase>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(GoneUnderBrowser, TheRecordLeavesTheBrowserAndTakesItsWritesWithItToldOnce)
{
    const GoneRecordCase& gone = GetParam();
    QWidget* browser = gone.open(*this);
    ASSERT_NE(browser, nullptr);
    activate(browser);
    OtherSession other(m_server, UserName, Password);
    ASSERT_TRUE(other.loggedOn());
    ASSERT_TRUE(gone.deleteElsewhere(*this, other));
    ASSERT_TRUE(gone.shows(browser));

    ModalDriver driver;
    if (gone.answerFirst)
        gone.answerFirst(driver);
    driver.next().press(QDialogButtonBox::Ok);
    const std::size_t asked = gone.answerFirst ? 1 : 0;
    gone.act(browser);
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(driver.verify()) << driver.failures().join(" | ").toStdString();
    waitUntil([&] { return !gone.shows(browser); });
    EXPECT_FALSE(gone.shows(browser));

    // Told once, in the browser that acted.
    ASSERT_EQ(driver.seen().size(), asked + 1) << driver.texts().join(" | ").toStdString();
    if (!gone.told.isEmpty()) {
        EXPECT_EQ(driver.seen().back().text, gone.told);
    }
    for (const char* name : gone.writesOff) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(action(browser, name)->isEnabled());
    }
    if (!gone.paneSays.isEmpty()) {
        auto* documents = static_cast<DocumentBrowserView*>(browser);
        EXPECT_EQ(panenotice::text(documents->mainPane()), gone.paneSays);
        // No other place is chosen for the user in its stead.
        EXPECT_TRUE(documents->sidePane()->selectedItems().isEmpty());
    }
    // Refresh, where the browser has it, still lists.
    if (QAction* refresh = browser->findChild<QAction*>(QStringLiteral("Refresh"))) {
        EXPECT_TRUE(refresh->isEnabled());
    }

    // Nothing more is said as the user goes on.
    settle();
    EXPECT_EQ(driver.seen().size(), asked + 1) << driver.texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfRecord, GoneUnderBrowser, ::testing::ValuesIn(goneRecordCases), goneName);

} // namespace talvessa::test
