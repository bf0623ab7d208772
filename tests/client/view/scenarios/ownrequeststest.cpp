// Requests of real windows that the gateway holds behind another window's exchange: two document
// browsers listing one folder are each handed their own listing, a browser that the window
// system closes meanwhile shows its listing before it goes, and a change held so is judged, and
// told, by the window that asked when its reply comes: neither done nor refused before.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/usergroups/usergroupbrowserview.h"
#include "client/view/usergroups/usergroupmainpanelistwidget.h"
#include "client/view/usergroups/usergroupsidepanetreewidget.h"
#include "gui/window/requestledger.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"

#include "support/server/replygate.h"
#include "support/waituntil.h"
#include "support/windowsystemclose.h"

#include "opcode.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <atomic>
#include <functional>
#include <ostream>
#include <set>
#include <string>

namespace talvessa::test {

namespace {

constexpr std::size_t MajorOpcodeField = 5;

// Runs a step when its widget is hidden.
class OnHide : public QObject
{
public:
    OnHide(QWidget* widget, std::function<void()> step)
        : QObject(widget)
        , m_step(std::move(step))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && m_step)
            std::exchange(m_step, nullptr)();
        return false;
    }

private:
    std::function<void()> m_step;
};

class OwnRequests : public ScenarioFixture
{
protected:
    void SetUp() override
    {
        ScenarioFixture::SetUp();
        store().addDocument(m_user.user_folder_id(), "Plan");
        for (QPointer<DocumentBrowserView>* browser : {&m_first, &m_second}) {
            const QList<DocumentBrowserView*> opened = request<DocumentBrowserView>(-26, 1, std::string());
            ASSERT_EQ(opened.size(), 1);
            *browser = opened.first();
        }
    }

    // Clicks the browser's home folder; its listings are on their way when it returns.
    static void clickHomeFolder(DocumentBrowserView* browser)
    {
        QListWidget* side = browser->sidePane();
        side->setCurrentItem(side->item(0));
        emit side->itemClicked(side->item(0));
    }

    // Clicks the first browser's home folder; the reply to its folder listing waits at the server
    // until the step has run inside the wait for it. onReply sees every reply frame on the server.
    void whileTheFirstListingWaits(
        const std::function<void()>& step, const std::function<void(ReplyFrame&)>& onReply = nullptr)
    {
        ReplyGate gate;
        std::atomic<bool> held {false};
        m_server.setFrameHook([&gate, &held, &onReply](ReplyFrame& frame) {
            if (onReply)
                onReply(frame);
            if (frame.header[MajorOpcodeField] == common::opcode::SelectFolder && !held.exchange(true))
                gate.hold();
        });
        QObject during;
        QTimer::singleShot(0, &during, [&] {
            step();
            gate.open();
        });
        clickHomeFolder(m_first);
        settle();
        gate.open();
        settle();
        m_server.setFrameHook(nullptr);
    }

    QPointer<DocumentBrowserView> m_first;
    QPointer<DocumentBrowserView> m_second;
};

} // namespace

// The second browser asks for the same listings while the first one's wait: the server lists the
// folder for the first, a document is added, and the server lists it again for the second. Each
// browser shows the listing it was sent, not the other's.
TEST_F(OwnRequests, TwoBrowsersListingOneFolderAreEachHandedTheirOwnListing)
{
    const int home = m_user.user_folder_id();
    std::atomic<bool> listedOnce {false};
    std::atomic<bool> lateAdded {false};
    // The first listing of the documents is made before "Late" exists, the second after. The
    // server answers each connection on a thread of its own: the second browser asks only once
    // "Late" is in the store, not merely once the first listing was made, or its listing could
    // be made before the document is added.
    const auto addLate = [this, home, &listedOnce, &lateAdded](ReplyFrame& frame) {
        if (frame.header[MajorOpcodeField] == common::opcode::SelectDocument && !listedOnce.exchange(true)) {
            store().addDocument(home, "Late");
            lateAdded = true;
        }
    };

    // The first browser's listings go together; the second asks once the server has listed the
    // first one's documents, whichever of its two requests reached the server first.
    whileTheFirstListingWaits(
        [this, &lateAdded] {
            EXPECT_TRUE(waitUntil([&] { return lateAdded.load(); }));
            clickHomeFolder(m_second);
        },
        addLate);

    EXPECT_TRUE(waitUntil([&] { return !m_second->requests().waits(common::opcode::SelectDocument); }));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(texts(m_first->mainPane()), QStringList {"Plan"});
    QStringList second = texts(m_second->mainPane());
    second.sort();
    EXPECT_EQ(second, (QStringList {"Late", "Plan"}));
}

// The window system closes the second browser while its listings are held behind the first
// browser's exchange: it shows them, then closes.
TEST_F(OwnRequests, ABrowserClosedByTheWindowSystemShowsItsHeldListingFirst)
{
    bool closedAtOnce = false;
    QStringList shownAtItsClose;
    new OnHide(m_second, [this, &shownAtItsClose] { shownAtItsClose = texts(m_second->mainPane()); });

    whileTheFirstListingWaits([this, &closedAtOnce] {
        clickHomeFolder(m_second);
        talvessa::test::closeFromWindowSystem(m_second);
        closedAtOnce = !m_second->isVisible();
    });

    EXPECT_FALSE(closedAtOnce);
    EXPECT_TRUE(waitUntil([&] { return !m_second || !m_second->isVisible(); }));
    EXPECT_EQ(shownAtItsClose, QStringList {"Plan"});
    EXPECT_EQ(texts(m_first->mainPane()), QStringList {"Plan"});
}

// A group browser deletes a group while the first document browser's listing waits: the delete
// is held behind it. The browser tells nothing at once, as the delete is neither done nor refused
// yet; it drops the group once the server deleted it, or tells the refusal once when the server
// refused it.
TEST_F(OwnRequests, AGroupDeleteHeldBehindAnotherExchangeIsJudgedWhenItsReplyComes)
{
    const struct
    {
        const char* name;
        bool refused;
    } cases[] = {{"deleted", false}, {"refused", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int group = store().addUserGroup(m_user.user_id(), "Friends").user_group_group_id();
        const QList<UserGroupBrowserView*> opened = request<UserGroupBrowserView>(-31, 1, std::string());
        ASSERT_EQ(opened.size(), 1);
        const QPointer<UserGroupBrowserView> groups = opened.first();
        auto* tree = groups->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        tree->setCurrentItem(tree->topLevelItem(0));
        if (c.refused) {
            m_server.setHandler(common::opcode::DeleteUserGroup,
                [](const ServerRequest&) { return ServerReply::error(5, 1); });
        }
        ModalDriver driver;
        if (c.refused)
            driver.next().press(QDialogButtonBox::Ok);
        std::size_t boxesWhileHeld = 0;

        whileTheFirstListingWaits([&] {
            groups->deleteUserGroup(group);
            boxesWhileHeld = driver.seen().size();
        });

        EXPECT_EQ(boxesWhileHeld, 0u);
        EXPECT_TRUE(waitUntil([&] { return !groups->requests().waits(common::opcode::DeleteUserGroup); }));
        EXPECT_TRUE(waitForPostedEvents());
        EXPECT_TRUE(driver.verify());
        if (c.refused) {
            ASSERT_EQ(driver.seen().size(), 1u);
            EXPECT_EQ(driver.seen()[0].text, QStringLiteral("The group 'Friends' was not deleted."));
            EXPECT_EQ(driver.seen()[0].window, groups.data());
            EXPECT_EQ(tree->topLevelItemCount(), 1);
        } else {
            EXPECT_TRUE(driver.seen().empty());
            EXPECT_EQ(tree->topLevelItemCount(), 0);
            EXPECT_TRUE(store().userGroups().empty());
        }
        m_server.setHandler(common::opcode::DeleteUserGroup, nullptr);
        groups->close();
        EXPECT_TRUE(waitUntil([&] { return !groups || !groups->isVisible(); }));
    }
}

// The user discards his message while the first document browser's listing waits: the delete is
// held behind it. The editor neither closes nor asks anything before the reply comes. Once the
// server deleted the message it closes without a question, as the user chose to lose his text;
// refused, it stays open with the text as unsaved as it was and says why; with no reply, it says
// that nobody knows, keeps the text, and closes once a read-back finds the message gone.
TEST_F(OwnRequests, AHeldDiscardActsOnTheVerdictOfItsDelete)
{
    enum class Outcome { Deleted, Refused, Unknown };
    const struct
    {
        const char* name;
        Outcome outcome;
    } cases[] = {{"deleted", Outcome::Deleted}, {"refused", Outcome::Refused}, {"unknown", Outcome::Unknown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qelt::data::Message plans = store().addMessage(messageOf(m_user, "Plans"));
        store().addRecipient(plans.message_id(), m_other.user_id(), qelt::data::Message::TO);
        const QList<MessageEditorView*> opened = openedBy<MessageEditorView>(
            [&] { openMessage(common::opcode::OpenMessageEditor, *store().message(plans.message_id())); });
        ASSERT_EQ(opened.size(), 1);
        const QPointer<MessageEditorView> editor = opened.first();
        QWidget* const editorWindow = editor.data();
        typeInto(editor, editor->getEditor());
        if (c.outcome == Outcome::Refused) {
            m_server.setHandler(
                common::opcode::DeleteMessage, [](const ServerRequest&) { return ServerReply::error(5, 1); });
        }
        // The server deletes the message, and the connection breaks before its reply.
        const auto cutTheDelete = [&c](ReplyFrame& frame) {
            if (c.outcome == Outcome::Unknown
                && frame.header[MajorOpcodeField] == common::opcode::DeleteMessage)
                frame.cutAfter = 0;
        };
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        // The box that tells the verdict, and the window it opened over.
        QWidget* toldOver = nullptr;
        if (c.outcome != Outcome::Deleted) {
            driver.next()
                .run([&toldOver](QWidget* dialog) { toldOver = dialog->parentWidget()->window(); },
                    QStringLiteral("note the window"))
                .press(QDialogButtonBox::Ok);
        }
        std::size_t boxesWhileHeld = 0;
        bool closedWhileHeld = false;

        whileTheFirstListingWaits(
            [&] {
                editor->findChild<QPushButton*>(QStringLiteral("Discard"))->click();
                boxesWhileHeld = driver.seen().size();
                closedWhileHeld = !editor || !editor->isVisible();
            },
            cutTheDelete);
        // The held delete goes once the listing's exchange has ended, from the event loop.
        m_server.setFrameHook(cutTheDelete);

        EXPECT_EQ(boxesWhileHeld, 1u);
        EXPECT_FALSE(closedWhileHeld);
        EXPECT_TRUE(
            waitUntil([&] { return !editor || !editor->requests().waits(common::opcode::DeleteMessage); }));
        EXPECT_TRUE(waitForPostedEvents());
        m_server.setHandler(common::opcode::DeleteMessage, nullptr);
        m_server.setFrameHook(nullptr);
        // What became of a delete without a reply is learnt once the editor next hears from the
        // server (the browser's listing that follows, or this).
        if (c.outcome == Outcome::Unknown) {
            exchangeElsewhere();
            EXPECT_TRUE(waitForPostedEvents());
        }
        if (c.outcome == Outcome::Refused) {
            ASSERT_TRUE(editor && editor->isVisible());
            EXPECT_TRUE(editor->getEditor()->document()->isModified());
            EXPECT_TRUE(editor->getEditor()->toPlainText().startsWith(QStringLiteral("Risks ")));
            EXPECT_TRUE(store().message(plans.message_id()));
            // Its text is as unsaved as it was: closing asks about it.
            driver.next().press(QDialogButtonBox::Discard);
            editor->close();
        }
        EXPECT_TRUE(driver.verify());
        EXPECT_TRUE(waitUntil([&] { return !editor || !editor->isVisible(); }));
        const QStringList told = driver.texts();
        switch (c.outcome) {
        case Outcome::Deleted:
            EXPECT_EQ(told.size(), 1) << told.join(" | ").toStdString();
            EXPECT_FALSE(store().message(plans.message_id()));
            break;
        case Outcome::Refused:
            ASSERT_EQ(told.size(), 3) << told.join(" | ").toStdString();
            EXPECT_EQ(told[1], QStringLiteral("The message was not deleted."));
            EXPECT_EQ(told[2], QStringLiteral("Do you want to save changes you made to Plans?"));
            EXPECT_EQ(toldOver, editorWindow);
            break;
        case Outcome::Unknown:
            // Told that nobody knew, then gone without a question once the message was found gone.
            ASSERT_EQ(told.size(), 2) << told.join(" | ").toStdString();
            EXPECT_EQ(told[1], QStringLiteral("The server may or may not have done what you asked."));
            EXPECT_EQ(toldOver, editorWindow);
            EXPECT_FALSE(store().message(plans.message_id()));
            break;
        }
    }
}

namespace {

// A window asks for one thing and, in the same turn, for another: the server holds the answer to
// the request that reached it first until the other is on its way. The window shows what was asked last, and says nothing of the
// first answer.
class LaterAsk;

struct LaterAskCase
{
    const char* name;
    std::function<QWidget*(LaterAsk&)> open;
    // The two asks of the user's, as the user makes them.
    std::function<void(QWidget*)> first;
    std::function<void(QWidget*)> second;
    // The listing whose answers come in the opposite order.
    int opcode;
    // What the window shows of what it asked for.
    std::function<QStringList(QWidget*)> shown;
};

void PrintTo(const LaterAskCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaterAsk : public ScenarioFixture, public ::testing::WithParamInterface<LaterAskCase>
{
public:
    using ScenarioFixture::item;
    using ScenarioFixture::m_other;
    using ScenarioFixture::m_user;
    using ScenarioFixture::openedBy;
    using ScenarioFixture::openMessage;
    using ScenarioFixture::request;
    using ScenarioFixture::store;
    using ScenarioFixture::texts;
};

// Clicks a place of a document browser's side pane, by its row (from the end when negative).
std::function<void(QWidget*)> place(int row)
{
    return [row](QWidget* window) {
        QListWidget* side = static_cast<DocumentBrowserView*>(window)->sidePane();
        const int at = row < 0 ? side->count() + row : row;
        side->setCurrentItem(side->item(at));
        emit side->itemClicked(side->item(at));
    };
}

// Selects the group of that name in a group browser.
std::function<void(QWidget*)> group(const char* name)
{
    return [name](QWidget* window) {
        auto* groups = window->findChild<UserGroupSidePaneTreeWidget*>();
        ASSERT_TRUE(groups);
        for (int row = 0; row < groups->topLevelItemCount(); ++row) {
            if (groups->topLevelItem(row)->text(0) == QLatin1String(name))
                groups->setCurrentItem(groups->topLevelItem(row));
        }
    };
}

const LaterAskCase laterAskCases[] = {
    // The home folder, and the folder "Reports" opened once, its shortcut last of the places.
    {"DocumentBrowserPlaces",
        [](LaterAsk& t) -> QWidget* {
            const int home = t.m_user.user_folder_id();
            t.store().addDocument(home, "Plan");
            const int reports = t.store().addFolder(home, "Reports");
            t.store().addDocument(reports, "Figures");
            const QList<DocumentBrowserView*> opened = t.request<DocumentBrowserView>(-26, 1, std::string());
            if (opened.size() != 1)
                return nullptr;
            DocumentBrowserView* browser = opened.first();
            clickFirstPlace(browser->sidePane());
            QListWidgetItem* folder = LaterAsk::item(browser->mainPane(), QStringLiteral("Reports"));
            if (!folder)
                return nullptr;
            emit browser->mainPane()->itemActivated(folder);
            settle();
            return browser;
        },
        place(0), place(-1), common::opcode::SelectDocument,
        [](QWidget* window) { return LaterAsk::texts(static_cast<DocumentBrowserView*>(window)->mainPane()); }},
    // The groups "Friends", of which the other user is a member, and "Club", of which the user is.
    {"UserGroupBrowserMembers",
        [](LaterAsk& t) -> QWidget* {
            const int friends = t.store().addUserGroup(t.m_user.user_id(), "Friends").user_group_group_id();
            t.store().addMember(friends, t.m_other.user_id());
            const int club = t.store().addUserGroup(t.m_user.user_id(), "Club").user_group_group_id();
            t.store().addMember(club, t.m_user.user_id());
            const QList<UserGroupBrowserView*> opened = t.request<UserGroupBrowserView>(-31, 1, std::string());
            return opened.size() == 1 ? opened.first() : nullptr;
        },
        group("Friends"), group("Club"), common::opcode::SelectUserGroupUser,
        [](QWidget* window) { return LaterAsk::texts(window->findChild<UserGroupMainPaneListWidget*>()); }},
};

} // namespace

TEST_P(LaterAsk, TheAnswerToTheLaterAskIsShownWhenTheEarlierComesLast)
{
    const LaterAskCase& c = GetParam();
    QWidget* window = c.open(*this);
    ASSERT_TRUE(window);
    ASSERT_TRUE(settle());
    // What each ask shows, its answer in calm; the window left showing the second.
    c.second(window);
    ASSERT_TRUE(settle());
    const QStringList second = c.shown(window);
    c.first(window);
    ASSERT_TRUE(settle());
    ASSERT_NE(c.shown(window), second);
    c.second(window);
    ASSERT_TRUE(settle());
    ASSERT_EQ(c.shown(window), second);

    // The first answer of the listing waits at the server until the second is on its way.
    ReplyGate gate;
    std::atomic<int> answers {0};
    const int opcode = c.opcode;
    m_server.setFrameHook([&gate, &answers, opcode](ReplyFrame& frame) {
        if (frame.header[MajorOpcodeField] != opcode)
            return;
        if (++answers == 1)
            gate.hold();
        else
            gate.open();
    });
    ModalDriver driver;
    c.first(window);
    c.second(window);
    EXPECT_TRUE(settle());
    EXPECT_TRUE(waitForPostedEvents());
    m_server.setFrameHook({});

    EXPECT_EQ(answers, 2);
    EXPECT_EQ(c.shown(window), second);
    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(driver.seen().empty()) << driver.texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryListingWindow, LaterAsk, ::testing::ValuesIn(laterAskCases),
    [](const ::testing::TestParamInfo<LaterAskCase>& info) { return std::string(info.param.name); });

} // namespace talvessa::test
