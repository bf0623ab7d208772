// User actions whose exchange the server refuses or never answers, through the real windows and
// the real bus: each is told once, in the window (or dialog) that asked, with the exchange's own
// reason, and a refused one changes nothing in the store. The table holds the writes of every
// kind of window. A read whose reply the user gave up waiting for is told as not done; a write
// that had left when the user cancelled is learnt from its reply, which still comes: the window
// then shows what the store holds.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/url.h"
#include "client/view/documents/urldockwidget.h"
#include "client/view/documents/urllistwidget.h"
#include "client/view/keys/documentkeyringpanetreewidget.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/folderkeyringpanetreewidget.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/keys/pages/selectkeyuserwizardpage.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"
#include "client/view/usergroups/usergroupbrowserview.h"
#include "client/view/usergroups/usergroupmainpanelistwidget.h"
#include "client/view/usergroups/usergroupsidepanetreewidget.h"

#include "gui/itemdata.h"
#include "gui/pickers/selectuserswidget.h"
#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"
#include "security/crypto.h"

#include "support/modaldriver.h"
#include "support/server/replygate.h"
#include "support/records/messages.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "documentwebpage3.pb.h"
#include "folderkey3.pb.h"
#include "message3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "sqlstate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <QWizard>


#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

constexpr std::int32_t NotPermitted = *common::sqlstate::pack("42501");
// The field of the reply header that names the operation.
constexpr std::size_t MajorOpcodeField = 5;

// The server does what was asked; or refuses it; or reads it and closes the connection without a
// word; or carries it out and holds its reply until the user has given up waiting (Cancel in the
// waiting dialog), then releases it to a client that no longer listens; or cannot be reached, so
// that the request never leaves. Every window can meet a server that is down; a window closing or
// whose session ended offers no action to start with, and no request a user can make fails to
// serialize, so that is how "not sent" comes to each of them.
enum class Failure { Done, Refused, NoReply, Held, NotSent };

// How the server refuses the write: by the diagnostic of its reply (return code 0 and an SQLSTATE),
// or, for a write whose reply has no message, by its error pair.
enum class Refusal { Diagnostic, ErrorPair };

class FailingActionTest;

struct FailingAction
{
    const char* name;
    int opcode; // of the exchange that fails
    // Opens the window the action starts from.
    std::function<QWidget*(FailingActionTest&)> open;
    // Answers the dialogs that the action runs before the failure's box.
    std::function<void(ModalDriver&)> answerFirst;
    int dialogsFirst;
    // The user's action.
    std::function<void(FailingActionTest&, QWidget*)> act;
    QString told; // the box's text
    Refusal refusal;
    // The box opens over that dialog (a search) instead of over the window.
    bool overDialog;
    // A read, which changes nothing whatever becomes of it.
    bool reads = false;
    // Checks, once a held reply was given up and released, what the window shows after.
    std::function<void(FailingActionTest&, QWidget*)> afterHeld = nullptr;
    // The box's text begins with told: it names a copy by the time it was made.
    bool toldBeginsWith = false;
    // Answers the dialogs of an action the server did, where they differ from answerFirst's (a
    // wizard that goes on to its last page).
    std::function<void(ModalDriver&)> answerDone = nullptr;
    // The box's text when nothing leaves, for an action that reads before it writes: the read
    // is what fails then.
    QString toldNotSent = QString();
    // The server goes away only once the action's dialog has read what it needs (the holders of
    // the create-key wizard's user page): its write is what cannot leave.
    bool goesAwayInDialog = false;
};

const QString OutcomeUnknownText = QStringLiteral("The server may or may not have done what you asked.");
const QString OutcomeUnknownReason = QStringLiteral(
    "Your request went out, but no reply came: the change may or may not have been made. The window "
    "reads it back when the server next answers.");

struct Case
{
    FailingAction action;
    Failure failure;
};

class FailingActionTest : public ScenarioFixture, public ::testing::WithParamInterface<Case>
{
public:
    using ScenarioFixture::action;
    using ScenarioFixture::clickTool;
    using ScenarioFixture::exchangeElsewhere;
    using ScenarioFixture::item;
    using ScenarioFixture::messageFolderItem;
    using ScenarioFixture::messageRow;
    using ScenarioFixture::openKeyring;
    using ScenarioFixture::openPlansAndTrips;
    using ScenarioFixture::store;
    using ScenarioFixture::typeInto;

    QWidget* theConsole() const { return console(); }
    TestServer& server() { return m_server; }

    // A console action that opens a browser; the document browser with its home folder listed.
    QWidget* openFromConsole(const char* name)
    {
        action(console(), name)->trigger();
        if (const QList<DocumentBrowserView*> browsers = windows<DocumentBrowserView>();
            browsers.size() == 1) {
            DocumentBrowserView* browser = browsers.first();
            QListWidget* side = browser->sidePane();
            clickFirstPlace(side);
            return browser;
        }
        if (const QList<UserGroupBrowserView*> groups = windows<UserGroupBrowserView>(); groups.size() == 1)
            return groups.first();
        return nullptr;
    }

    // The document browser with the user's document "Notes" clicked in his home folder.
    QWidget* openNotes()
    {
        store().addDocument(m_user.user_folder_id(), "Notes");
        auto* browser = static_cast<DocumentBrowserView*>(openFromConsole("DocumentBrowser"));
        return browser && clickItem(browser->mainPane(), QStringLiteral("Notes")) ? browser : nullptr;
    }

    // The document browser with the user's folder "Reports" clicked in his home folder.
    QWidget* openReports()
    {
        store().addFolder(m_user.user_folder_id(), "Reports");
        auto* browser = static_cast<DocumentBrowserView*>(openFromConsole("DocumentBrowser"));
        QListWidgetItem* reports = browser ? item(browser->mainPane(), QStringLiteral("Reports")) : nullptr;
        if (!reports)
            return nullptr;
        QListWidget* pane = browser->mainPane();
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->visualItemRect(reports).center());
        return browser;
    }

    // The document browser with the user's folders "Reports" and "Archive" and his document
    // "Notes" in his home folder.
    DocumentBrowserView* openNotesBesideFolders()
    {
        store().addFolder(m_user.user_folder_id(), "Reports");
        store().addFolder(m_user.user_folder_id(), "Archive");
        store().addDocument(m_user.user_folder_id(), "Notes");
        auto* browser = static_cast<DocumentBrowserView*>(openFromConsole("DocumentBrowser"));
        return browser && item(browser->mainPane(), QStringLiteral("Notes")) ? browser : nullptr;
    }

    // The keyring of the user's document "Budget" or folder "Shared" without a key, the user the
    // new key is for noted for the wizard's holder page.
    QWidget* openEmptyKeyring(bool document)
    {
        s_holder = m_other;
        return openKeyring(document, false, nullptr, false);
    }

    // The other user, whom the create-key wizard's holder page picks.
    static qelt::data::User s_holder;
    // Where the client connects once the holder was picked; 0: where it did.
    static int s_portOnceHeld;

    // The editor of the user's document "Plan", with a change typed into it.
    QWidget* openModifiedPlan() { return openDocument("Plan", "<p>Steps</p>", true); }

    // The editor of the user's document "Plan", unchanged, its URL dock showing the one web page
    // https://example.com/plan with the first row selected.
    QWidget* openPlanWithUrl()
    {
        int planId = 0;
        DocumentEditorView* editor = openDocument("Plan", "<p>Steps</p>", false, &planId);
        if (!editor)
            return nullptr;
        qelt::data::DocumentWebpage webpage;
        webpage.set_document_webpage_document_id(planId);
        webpage.set_document_webpage_url("https://example.com/plan");
        webpage.set_document_webpage_url_hash(HashUrl("https://example.com/plan"));
        webpage.set_document_webpage_description("The plan");
        store().addWebpage(webpage);
        editor->urlDockWidget()->show();
        talvessa::test::settle();
        UrlListWidget* urls = editor->urlDockWidget()->urlListWidget();
        if (urls->count() != 1)
            return nullptr;
        QTest::mouseClick(urls->viewport(), Qt::LeftButton, {}, urls->visualItemRect(urls->item(0)).center());
        return editor;
    }

    // The group browser with the other user a member of the user's group "Friends", his row
    // clicked.
    QWidget* openFriendsWithAMember()
    {
        for (const qelt::data::UserGroup& group : store().userGroups()) {
            if (group.user_group_name() == "Friends")
                store().addMember(group.user_group_group_id(), m_other.user_id());
        }
        auto* browser = static_cast<UserGroupBrowserView*>(openFromConsole("UserGroupBrowser"));
        if (!browser)
            return nullptr;
        // The groups, and the members of the first, come from the event loop.
        talvessa::test::settle();
        auto* groups = browser->findChild<UserGroupSidePaneTreeWidget*>();
        if (!groups || groups->topLevelItemCount() != 1)
            return nullptr;
        groups->setCurrentItem(groups->topLevelItem(0));
        talvessa::test::settle();
        auto* members = browser->findChild<UserGroupMainPaneListWidget*>();
        if (!members || members->count() != 1)
            return nullptr;
        QTest::mouseClick(
            members->viewport(), Qt::LeftButton, {}, members->visualItemRect(members->item(0)).center());
        return browser;
    }

    // The editor of the user's own message "Plans", with a change typed into it when asked.
    QWidget* openPlans(bool modified) { return ScenarioFixture::openPlans(modified); }

    // A message of the other user to this one, in the reader.
    QWidget* openLunch()
    {
        const qelt::data::Message lunch = store().addMessage(messageOf(m_other, "Lunch"));
        store().addRecipient(lunch.message_id(), m_user.user_id(), qelt::data::Message::TO, 1,
            m_user.user_message_folder_id());
        const QList<MessageReaderView*> readers = openedBy<MessageReaderView>([&] {
            openMessage(op::OpenMessageReader, store().receivedCopy(lunch.message_id(), m_user.user_id()));
        });
        return readers.size() == 1 ? readers.first() : nullptr;
    }

    // The message browser with the user's root folder clicked.
    QWidget* openMessageBrowser()
    {
        const QList<MessageBrowserView*> browsers = request<MessageBrowserView>(-29, 1, std::string());
        if (browsers.size() != 1)
            return nullptr;
        auto* folders = browsers.first()->findChild<MessageBrowserSidePaneTreeWidget*>();
        const QRect rect = folders->visualItemRect(folders->getRootItem());
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {},
            QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
        return browsers.first();
    }

    static void clickButton(QWidget* window, const char* name)
    {
        auto* button = window->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

qelt::data::User FailingActionTest::s_holder;
int FailingActionTest::s_portOnceHeld = 0;

std::function<void(FailingActionTest&, QWidget*)> trigger(const char* name)
{
    return
        [name](FailingActionTest&, QWidget* window) { FailingActionTest::action(window, name)->trigger(); };
}

std::function<QWidget*(FailingActionTest&)> fromConsole(const char* name)
{
    return [name](FailingActionTest& t) { return t.openFromConsole(name); };
}

// An editor whose save was carried out: its reply, held until after the user's Cancel, shows it
// as saved. One whose reply was lost (the connection dropped) reads the record back at its next
// Save first, finds what the user wrote stored, shows it as saved and sends no second write.
void learnsTheHeldSave(FailingActionTest& t, QWidget* window, int writeOpcode)
{
    auto* editor = window->findChild<QTextEdit*>();
    ASSERT_NE(editor, nullptr);
    // A save whose reply came is shown as saved at once.
    if (t.GetParam().failure == Failure::Done || t.GetParam().failure == Failure::Held) {
        EXPECT_FALSE(editor->document()->isModified());
        return;
    }
    EXPECT_TRUE(editor->document()->isModified());
    t.server().clearRequests();
    ModalDriver driver;
    FailingActionTest::clickTool(window, "Save");
    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(driver.seen().empty()) << driver.texts().join(" | ").toStdString();
    EXPECT_FALSE(editor->document()->isModified());
    for (const ServerRequest& request : t.server().requests())
        EXPECT_NE(request.majorOpcode, writeOpcode);
}

std::function<void(ModalDriver&)> pressOk()
{
    return [](ModalDriver& d) { d.next().press(QDialogButtonBox::Ok); };
}

// A window whose write was carried out, its reply held past a Cancel or lost, hears from the server again
// (another window's exchange) and reads back what the store holds; what it then shows is shown
// (holds) by the time the read-back ran.
std::function<void(FailingActionTest&, QWidget*)> afterReadBack(
    std::function<bool(FailingActionTest&, QWidget*)> holds)
{
    return [holds](FailingActionTest& t, QWidget* window) {
        t.exchangeElsewhere();
        waitUntil([&] { return holds(t, window); });
        EXPECT_TRUE(holds(t, window));
        EXPECT_FALSE(static_cast<AbstractMainWindow*>(window)->readBackDue());
    };
}

// What a browser's main pane, a group browser's side pane or a message browser's folders list.
bool listed(QWidget* window, const QString& text, bool beginsWith = false)
{
    if (auto* browser = qobject_cast<DocumentBrowserView*>(window)) {
        QListWidget* pane = browser->mainPane();
        for (int row = 0; row < pane->count(); ++row) {
            if (beginsWith ? pane->item(row)->text().startsWith(text) : pane->item(row)->text() == text)
                return true;
        }
        return false;
    }
    if (qobject_cast<MessageBrowserView*>(window))
        return FailingActionTest::messageFolderItem(window, text)
            || FailingActionTest::messageRow(window, text);
    auto* groups = window->findChild<QTreeWidget*>();
    for (int index = 0; groups && index < groups->topLevelItemCount(); ++index) {
        if (groups->topLevelItem(index)->text(0) == text)
            return true;
    }
    return false;
}

std::function<void(FailingActionTest&, QWidget*)> afterListing(
    const char* shown, const char* gone = nullptr, bool beginsWith = false)
{
    return afterReadBack([shown, gone, beginsWith](FailingActionTest&, QWidget* window) {
        return (!shown || listed(window, QLatin1String(shown), beginsWith))
            && (!gone || !listed(window, QLatin1String(gone)));
    });
}

// The description of the folder or document the browser lists under the name.
std::string listedDescription(QWidget* window, const char* name)
{
    const QListWidgetItem* row
        = FailingActionTest::item(static_cast<DocumentBrowserView*>(window)->mainPane(), QLatin1String(name));
    if (!row)
        return {};
    return row->type() == FolderItemType
        ? row->data(FolderRole).value<qelt::data::Folder>().folder_description()
        : row->data(DocumentRole).value<qelt::data::Document>().document_description();
}

std::function<void(FailingActionTest&, QWidget*)> afterDescribing(const char* name, const char* description)
{
    return afterReadBack([name, description](FailingActionTest&, QWidget* window) {
        return listedDescription(window, name) == description;
    });
}

// The keyring's rows, as the keys they show as stored.
int keyRows(QWidget* window)
{
    return window->findChild<QTreeWidget*>()->topLevelItemCount();
}

// Whether the keyring's one row shows the key as the store holds it (its terms and revision),
// with nothing left unsaved.
bool showsTheStoredKey(FailingActionTest& t, QWidget* window)
{
    QTreeWidget* keys = window->findChild<QTreeWidget*>();
    if (keys->topLevelItemCount() != 1)
        return false;
    QTreeWidgetItem* row = keys->topLevelItem(0);
    if (qobject_cast<DocumentKeyringView*>(window)) {
        const std::vector<qelt::data::DocumentKey> stored = t.store().documentKeys();
        const qelt::data::DocumentKey shown = GetDocumentKeyBase(row);
        return stored.size() == 1 && !static_cast<KeyringView*>(window)->isModified()
            && shown.document_key_security_descriptor().SerializeAsString()
            == stored[0].document_key_security_descriptor().SerializeAsString()
            && shown.document_key_document_revision() == stored[0].document_key_document_revision();
    }
    const std::vector<qelt::data::FolderKey> stored = t.store().folderKeys();
    return stored.size() == 1 && !static_cast<KeyringView*>(window)->isModified()
        && GetFolderKeyBase(row).folder_key_security_descriptor().SerializeAsString()
        == stored[0].folder_key_security_descriptor().SerializeAsString();
}

// The set-property wizards of a key, each answered with a change of the key the keyring lists:
// Next, the property page, Next, Finish.
struct KeyProperty
{
    const char* name; // of the action and of the row
    std::function<void(ModalAnswer&)> onPropertyPage;
};

void typePasscode(QWidget* wizard)
{
    for (const char* key : {"passcode4Button", "passcode2Button", "passcode11Button", "passcode10Button"})
        wizard->findChild<QAbstractButton*>(QLatin1String(key))->click();
}

const KeyProperty keyProperties[] = {
    {"SetRevision",
        [](ModalAnswer& answer) {
            answer.run([](QWidget* wizard) {
                wizard->findChild<QRadioButton*>(QStringLiteral("currentRevisionRadioButton"))
                    ->setChecked(true);
            });
        }},
    {"SetActiveHours",
        [](ModalAnswer& answer) {
            answer.run([](QWidget* wizard) {
                wizard->findChild<QRadioButton*>(QStringLiteral("restrictedHoursRadioButton"))
                    ->setChecked(true);
                wizard->findChild<QComboBox*>(QStringLiteral("regionComboBox"))
                    ->setCurrentText(QStringLiteral("Europe/Berlin"));
                wizard->findChild<QTimeEdit*>(QStringLiteral("fromTimeEdit"))->setTime(QTime(9, 0));
                wizard->findChild<QTimeEdit*>(QStringLiteral("toTimeEdit"))->setTime(QTime(17, 30));
            });
        }},
    {"SetSessionDuration",
        [](ModalAnswer& answer) {
            answer.run([](QWidget* wizard) {
                wizard->findChild<QRadioButton*>(QStringLiteral("restrictedDurationRadioButton"))
                    ->setChecked(true);
                wizard->findChild<QSpinBox*>(QStringLiteral("durationSpinBox"))->setValue(90);
                wizard->findChild<QComboBox*>(QStringLiteral("durationComboBox"))->setCurrentIndex(0);
            });
        }},
    // A day the calendar offers, on the key's clock as the page shows it.
    {"SetExpirationDate",
        [](ModalAnswer& answer) {
            answer.run([](QWidget* wizard) {
                QWidget* page = qobject_cast<QWizard*>(wizard)->currentPage();
                QTest::mouseClick(
                    page->findChild<QRadioButton*>(QStringLiteral("selectRadioButton")), Qt::LeftButton);
                auto* calendar = page->findChild<QCalendarWidget*>();
                calendar->setSelectedDate(calendar->minimumDate().addDays(10));
            });
        }},
    {"SetPasscode",
        [](ModalAnswer& answer) {
            answer
                .run([](QWidget* wizard) {
                    wizard->findChild<QAbstractButton*>(QStringLiteral("passcodeRadioButton"))->click();
                })
                .run(typePasscode, QStringLiteral("first entry"))
                .run(typePasscode, QStringLiteral("second entry"));
        }},
};

// The create-key wizard: Next up to the holder page, the other user picked there, Finish.
std::function<void(ModalDriver&)> createKeyFor(bool document)
{
    return [document](ModalDriver& d) {
        ModalAnswer& answer = d.next();
        for (int page = 0; page < (document ? 10 : 9); ++page)
            answer.press(QWizard::NextButton);
        answer
            .run(
                [](QWidget* wizard) {
                    auto* page = wizard->findChild<SelectKeyUserWizardPage*>();
                    ASSERT_TRUE(talvessa::test::waitUntil([page] { return page->holdersKnown(); }));
                    page->getSelectUsersWidget()->addUser(FailingActionTest::s_holder);
                    emit page->completeChanged();
                    if (FailingActionTest::s_portOnceHeld != 0)
                        MessageDispatcher::setServerPort(FailingActionTest::s_portOnceHeld);
                },
                QStringLiteral("the holder"))
            .press(QWizard::NextButton)
            .press(QWizard::FinishButton);
    };
}

// A document or folder dragged onto the folder "Archive" of the main pane: the drop's request.
std::function<void(FailingActionTest&, QWidget*)> dropOnArchive(const char* name)
{
    return [name](FailingActionTest&, QWidget* window) {
        MainPaneListWidget* pane = static_cast<DocumentBrowserView*>(window)->mainPane();
        const QListWidgetItem* dragged = FailingActionTest::item(pane, QLatin1String(name));
        const QListWidgetItem* target = FailingActionTest::item(pane, QStringLiteral("Archive"));
        ASSERT_TRUE(dragged && target);
        const int archive = target->data(FolderRole).value<qelt::data::Folder>().folder_id();
        if (dragged->type() == FolderItemType)
            emit pane->moveFolder(dragged->data(FolderRole).value<qelt::data::Folder>(), archive);
        else
            emit pane->moveDocument(dragged->data(DocumentRole).value<qelt::data::Document>(), archive);
    };
}

const FailingAction failingActions[] = {
    {"CreateFolder", op::InsertFolder, fromConsole("DocumentBrowser"),
        [](ModalDriver& d) { d.next().fill("nameLineEdit", "Projects").press("okButton"); }, 1,
        trigger("NewFolder"), "The folder 'Projects' was not created.", Refusal::Diagnostic, false, false,
        afterListing("Projects")},
    {"CreateDocument", op::InsertDocument, fromConsole("DocumentBrowser"),
        [](ModalDriver& d) { d.next().fill("nameLineEdit", "Plan").press("okButton"); }, 1,
        trigger("NewDocument"), "The document 'Plan' was not created.", Refusal::Diagnostic, false, false,
        afterListing("Plan")},
    {"CreateGroup", op::InsertUserGroup, fromConsole("UserGroupBrowser"),
        [](ModalDriver& d) { d.next().fill("groupNameLineEdit", "Club").press("OK"); }, 1,
        trigger("NewUserGroup"), "The group 'Club' was not created.", Refusal::Diagnostic, false, false,
        afterListing("Club")},
    {"EditGroup", op::UpdateUserGroup, fromConsole("UserGroupBrowser"),
        [](ModalDriver& d) { d.next().fill("groupNameLineEdit", "Club").press("OK"); }, 1,
        trigger("EditUserGroup"), "The group 'Friends' was not changed.", Refusal::Diagnostic, false, false,
        afterListing("Club", "Friends")},
    {"Search", op::SelectDocument, fromConsole("DocumentBrowser"),
        [](ModalDriver& d) {
            d.next().press("Search").run(talvessa::test::settleStep, "searched").press("Close");
        },
        1, trigger("FolderDocumentSearchItem"), "The search could not be made.", Refusal::Diagnostic, true,
        true},
    {"RenameDocument", op::UpdateDocument, [](FailingActionTest& t) { return t.openNotes(); },
        [](ModalDriver& d) { d.next().fill(QString(), "Memo").press(QDialogButtonBox::Ok); }, 1,
        trigger("RenameItem"), "The document 'Notes' was not changed.", Refusal::Diagnostic, false, false,
        afterListing("Memo", "Notes")},
    {"RenameFolder", op::UpdateFolder, [](FailingActionTest& t) { return t.openReports(); },
        [](ModalDriver& d) { d.next().fill(QString(), "Archive").press(QDialogButtonBox::Ok); }, 1,
        trigger("RenameItem"), "The folder 'Reports' was not changed.", Refusal::Diagnostic, false, false,
        afterListing("Archive", "Reports")},
    {"DescribeFolder", op::UpdateFolder, [](FailingActionTest& t) { return t.openReports(); },
        [](ModalDriver& d) { d.next().fill(QString(), "Quarterly").press(QDialogButtonBox::Ok); }, 1,
        trigger("RedescribeItem"), "The folder 'Reports' was not changed.", Refusal::Diagnostic, false, false,
        afterDescribing("Reports", "Quarterly")},
    {"DescribeDocument", op::UpdateDocument, [](FailingActionTest& t) { return t.openNotes(); },
        [](ModalDriver& d) { d.next().fill(QString(), "Minutes").press(QDialogButtonBox::Ok); }, 1,
        trigger("RedescribeItem"), "The document 'Notes' was not changed.", Refusal::Diagnostic, false, false,
        afterDescribing("Notes", "Minutes")},
    // The copy of a document pasted into the folder it is in.
    {"PasteDocument", op::InsertDocument, [](FailingActionTest& t) { return t.openNotes(); }, nullptr, 0,
        [](FailingActionTest&, QWidget* window) {
            FailingActionTest::action(window, "CopyItem")->trigger();
            FailingActionTest::action(window, "PasteItem")->trigger();
        },
        "The document 'Notes - Copy (", Refusal::Diagnostic, false, false,
        afterListing("Notes - Copy (", nullptr, true), true, nullptr,
        "The document 'Notes' could not be pasted."},
    {"DeleteDocument", op::DeleteDocument, [](FailingActionTest& t) { return t.openNotes(); }, pressOk(), 1,
        trigger("DeleteItem"), "The document 'Notes' was not deleted.", Refusal::Diagnostic, false, false,
        afterListing(nullptr, "Notes")},
    // Save in the document editor.
    {"EditorSave", op::UpdateDocument, [](FailingActionTest& t) { return t.openModifiedPlan(); }, nullptr, 0,
        [](FailingActionTest&, QWidget* window) { FailingActionTest::clickTool(window, "Save"); },
        "The document 'Plan' was not saved.", Refusal::Diagnostic, false, false,
        [](FailingActionTest& t, QWidget* window) { learnsTheHeldSave(t, window, op::UpdateDocument); }},
    // A web page added to the document; its insert has no reply message.
    {"EditorAddUrl", op::InsertDocumentWebpage, [](FailingActionTest& t) { return t.openModifiedPlan(); },
        nullptr, 0,
        [](FailingActionTest&, QWidget* window) {
            emit static_cast<DocumentEditorView*>(window)->urlDockWidget()->newUrl(
                Url(QStringLiteral("https://example.com/plan")));
        },
        "The URL https://example.com/plan was not added to the document 'Plan'.", Refusal::ErrorPair, false},
    {"MessageEditorSave", op::UpdateMessage, [](FailingActionTest& t) { return t.openPlans(true); }, nullptr,
        0, [](FailingActionTest&, QWidget* window) { FailingActionTest::clickTool(window, "Save"); },
        "The message was not saved.", Refusal::Diagnostic, false, false,
        [](FailingActionTest& t, QWidget* window) { learnsTheHeldSave(t, window, op::UpdateMessage); }},
    {"MessageEditorDiscard", op::DeleteMessage, [](FailingActionTest& t) { return t.openPlans(false); },
        pressOk(), 1,
        [](FailingActionTest&, QWidget* window) { FailingActionTest::clickButton(window, "Discard"); },
        "The message was not deleted.", Refusal::Diagnostic, false},
    {"MessageReaderReply", op::InsertMessage, [](FailingActionTest& t) { return t.openLunch(); }, nullptr, 0,
        [](FailingActionTest&, QWidget* window) { FailingActionTest::clickButton(window, "ReplyTo"); },
        "The answer was not created.", Refusal::Diagnostic, false},
    {"MessageBrowserNewFolder", op::InsertMessageFolder,
        [](FailingActionTest& t) { return t.openMessageBrowser(); },
        [](ModalDriver& d) { d.next().fill(QString(), "Trips").press(QDialogButtonBox::Ok); }, 1,
        trigger("NewMessageFolder"), "The message folder was not created.", Refusal::Diagnostic, false, false,
        afterListing("Trips")},
    {"DocumentKeyringDelete", op::DeleteDocumentKey,
        [](FailingActionTest& t) { return t.openKeyring(true, false); }, pressOk(), 1, trigger("Delete"),
        "The server did not delete the document key of: Robert Smith.", Refusal::Diagnostic, false, false,
        afterReadBack([](FailingActionTest&, QWidget* window) { return keyRows(window) == 0; })},
    {"DocumentKeyringSave", op::UpdateDocumentKey,
        [](FailingActionTest& t) { return t.openKeyring(true, true); }, nullptr, 0, trigger("Save"),
        "The server did not save the changes to the document key of: Robert Smith. The changes are kept in "
        "the "
        "keyring.",
        Refusal::Diagnostic, false, false, afterReadBack(showsTheStoredKey)},
    // A folder key's delete has no reply message.
    {"FolderKeyringDelete", op::DeleteFolderKey,
        [](FailingActionTest& t) { return t.openKeyring(false, false); }, pressOk(), 1, trigger("Delete"),
        "The server did not delete the folder key of: Robert Smith.", Refusal::ErrorPair, false, false,
        afterReadBack([](FailingActionTest&, QWidget* window) { return keyRows(window) == 0; })},
    // The user's new password, sent by the console's wizard; the box opens over the wizard.
    {"ResetPassword", op::UpdateUser, [](FailingActionTest& t) { return t.theConsole(); },
        [](ModalDriver& d) {
            talvessa::test::walkPasswordWizardToCommit(
                d, QStringLiteral("Secret#1"), QStringLiteral("Fresh#12x"))
                .press(QWizard::CancelButton);
        },
        1, trigger("ResetPassword"), "Your password has not been changed; please try again.",
        Refusal::Diagnostic, true, false, nullptr, false,
        [](ModalDriver& d) {
            talvessa::test::walkPasswordWizardToCommit(
                d, QStringLiteral("Secret#1"), QStringLiteral("Fresh#12x"))
                .press(QWizard::FinishButton);
        }},
    // A message and a message folder of the message browser.
    {"MessageBrowserDeleteMessage", op::DeleteMessage,
        [](FailingActionTest& t) { return t.openPlansAndTrips(false); }, pressOk(), 1,
        trigger("DeleteMessage"), "The message was not deleted.", Refusal::Diagnostic, false, false,
        afterListing(nullptr, "Plans")},
    {"MessageBrowserRenameFolder", op::UpdateMessageFolder,
        [](FailingActionTest& t) { return t.openPlansAndTrips(true); },
        [](ModalDriver& d) { d.next().fill(QString(), "Journeys").press(QDialogButtonBox::Ok); }, 1,
        trigger("EditMessageFolder"), "The message folder was not renamed.", Refusal::Diagnostic, false,
        false, afterListing("Journeys", "Trips")},
    {"DeleteGroup", op::DeleteUserGroup, fromConsole("UserGroupBrowser"), pressOk(), 1,
        trigger("DeleteUserGroup"), "The group 'Friends' was not deleted.", Refusal::Diagnostic, false, false,
        afterListing(nullptr, "Friends")},
    // A document and a folder dragged onto another folder of the browser.
    {"MoveDocument", op::UpdateDocument, [](FailingActionTest& t) { return t.openNotesBesideFolders(); },
        nullptr, 0, dropOnArchive("Notes"), "The document 'Notes' was not changed.", Refusal::Diagnostic,
        false, false, afterListing("Archive", "Notes")},
    {"MoveFolder", op::UpdateFolder, [](FailingActionTest& t) { return t.openNotesBesideFolders(); }, nullptr,
        0, dropOnArchive("Reports"), "The folder 'Reports' was not changed.", Refusal::Diagnostic, false,
        false, afterListing("Archive", "Reports")},
    {"DeleteFolder", op::DeleteFolder, [](FailingActionTest& t) { return t.openReports(); }, pressOk(), 1,
        trigger("DeleteItem"), "The folder 'Reports' was not deleted.", Refusal::Diagnostic, false, false,
        afterListing(nullptr, "Reports")},
    {"MessageBrowserDeleteFolder", op::DeleteMessageFolder,
        [](FailingActionTest& t) { return t.openPlansAndTrips(true); }, pressOk(), 1,
        trigger("DeleteMessageFolder"), "The message folder was not deleted.", Refusal::Diagnostic, false,
        false, afterListing(nullptr, "Trips")},
    // A web page of the document described anew, and removed, from the editor's URL dock.
    {"EditorDescribeUrl", op::UpdateDocumentWebpage, [](FailingActionTest& t) { return t.openPlanWithUrl(); },
        [](ModalDriver& d) { d.next().fill(QString(), "The plan, revised").press(QDialogButtonBox::Ok); }, 1,
        [](FailingActionTest&, QWidget* window) { FailingActionTest::clickButton(window, "editButton"); },
        "The description of the URL https://example.com/plan was not changed.", Refusal::Diagnostic, false,
        false, afterReadBack([](FailingActionTest&, QWidget* window) {
            const UrlListWidget* urls
                = static_cast<DocumentEditorView*>(window)->urlDockWidget()->urlListWidget();
            return urls->count() == 1
                && urls->item(0)->data(Qt::StatusTipRole).toString() == QStringLiteral("The plan, revised");
        })},
    {"EditorRemoveUrl", op::DeleteDocumentWebpage, [](FailingActionTest& t) { return t.openPlanWithUrl(); },
        pressOk(), 1,
        [](FailingActionTest&, QWidget* window) { FailingActionTest::clickButton(window, "removeButton"); },
        "The URL https://example.com/plan was not removed from the document 'Plan'.", Refusal::Diagnostic,
        false, false, afterReadBack([](FailingActionTest&, QWidget* window) {
            return static_cast<DocumentEditorView*>(window)->urlDockWidget()->urlListWidget()->count() == 0;
        })},
    {"RemoveGroupMember", op::DeleteUserGroupUser,
        [](FailingActionTest& t) { return t.openFriendsWithAMember(); }, pressOk(), 1, trigger("DeleteUser"),
        "The member was not removed from the group 'Friends'.", Refusal::Diagnostic, false, false,
        afterReadBack([](FailingActionTest&, QWidget* window) {
            return window->findChild<UserGroupMainPaneListWidget*>()->count() == 0;
        })},
    // A new message made in the message browser; done, it opens in its editor.
    {"MessageBrowserNewMessage", op::InsertMessage,
        [](FailingActionTest& t) { return t.openMessageBrowser(); },
        [](ModalDriver& d) {
            d.next()
                .run([](QWidget* dialog) {
                    auto* subject = dialog->findChild<QLineEdit*>(QStringLiteral("MessageSubject"));
                    subject->setText(QStringLiteral("Party"));
                    emit subject->textEdited(subject->text());
                })
                .press(QStringLiteral("Ok"));
        },
        1, trigger("NewMessage"), "The message was not created.", Refusal::Diagnostic, false},
    // The create-key wizards.
    {"DocumentKeyringNewKey", op::InsertDocumentKey,
        [](FailingActionTest& t) { return t.openEmptyKeyring(true); }, createKeyFor(true), 1, trigger("New"),
        "The server did not create the document key for: Robert Smith.", Refusal::Diagnostic, false, false,
        afterReadBack(showsTheStoredKey), false, nullptr, QString(), true},
    {"FolderKeyringNewKey", op::InsertFolderKey,
        [](FailingActionTest& t) { return t.openEmptyKeyring(false); }, createKeyFor(false), 1,
        trigger("New"), "The server did not create the folder key for: Robert Smith.", Refusal::Diagnostic,
        false, false, afterReadBack(showsTheStoredKey), false, nullptr, QString(), true},
};

// The set-property wizards of the document keyring and of the folder keyring (which has no
// revision), each answered with a change of the key.
std::vector<FailingAction> keyPropertyActions()
{
    static std::vector<std::string> names;
    std::vector<FailingAction> actions;
    for (const bool document : {true, false}) {
        for (const KeyProperty& property : keyProperties) {
            if (!document && std::string(property.name) == "SetRevision")
                continue;
            names.push_back(std::string(document ? "DocumentKeyring" : "FolderKeyring") + property.name);
            const auto onPage = property.onPropertyPage;
            actions.push_back({names.back().c_str(), document ? op::UpdateDocumentKey : op::UpdateFolderKey,
                [document](FailingActionTest& t) { return t.openKeyring(document, false); },
                [onPage](ModalDriver& d) {
                    ModalAnswer& answer = d.next().press(QWizard::NextButton);
                    onPage(answer);
                    answer.press(QWizard::NextButton).press(QWizard::FinishButton);
                },
                1, trigger(property.name),
                document
                    ? "The server did not save the change to the document key of: Robert Smith. The key "
                      "is left as it was."
                    : "The server did not save the change to the folder key of: Robert Smith. The key is "
                      "left as it was.",
                Refusal::Diagnostic, false, false, afterReadBack(showsTheStoredKey)});
        }
    }
    return actions;
}

const char* failureName(Failure failure)
{
    switch (failure) {
    case Failure::Done:
        return "Done";
    case Failure::NotSent:
        return "NotSent";
    case Failure::Refused:
        return "Refused";
    case Failure::NoReply:
        return "WithoutReply";
    case Failure::Held:
        return "ReplyHeld";
    }
    return "";
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.action.name) + failureName(info.param.failure);
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.action.name << " " << failureName(c.failure);
}

std::vector<Case> cases()
{
    std::vector<FailingAction> actions(std::begin(failingActions), std::end(failingActions));
    for (const FailingAction& action : keyPropertyActions())
        actions.push_back(action);
    std::vector<Case> all;
    for (const FailingAction& action : actions) {
        for (const Failure failure :
            {Failure::Done, Failure::Refused, Failure::NoReply, Failure::Held, Failure::NotSent})
            all.push_back({action, failure});
    }
    return all;
}

} // namespace

TEST_P(FailingActionTest, IsToldOnceInTheWindowThatAskedWithTheReason)
{
    const FailingAction& a = GetParam().action;
    const Failure failure = GetParam().failure;
    const bool done = failure == Failure::Done;
    const bool refused = failure == Failure::Refused;
    const bool held = failure == Failure::Held;
    // A write has left when the user cancels: its reply, which still comes, tells what was done.
    const bool heldWrite = held && !a.reads;
    const bool notSent = failure == Failure::NotSent;
    store().addUserGroup(m_user.user_id(), "Friends");
    const std::vector<std::string> groupsBefore = store().groupNames(m_user.user_id());

    QWidget* window = a.open(*this);
    ASSERT_NE(window, nullptr);
    talvessa::test::settle();
    activate(window);

    const auto gate = std::make_shared<ReplyGate>();
    QString reason;
    int closedPort = 0;
    if (held) {
        const int opcode = a.opcode;
        m_server.setFrameHook([opcode, gate](ReplyFrame& frame) {
            if (frame.header[MajorOpcodeField] == opcode)
                gate->hold();
        });
        // The user gave the held read up: it is told as cancelled, not as the server's silence.
        reason = a.reads ? QStringLiteral("Cancelled before the server answered.") : OutcomeUnknownReason;
    } else if (failure == Failure::NoReply) {
        // The server reads the request and closes the connection without a word.
        const int opcode = a.opcode;
        m_server.setFrameHook([opcode](ReplyFrame& frame) {
            if (frame.header[MajorOpcodeField] == opcode)
                frame.cutAfter = 0;
        });
        // The request went out: a write may or may not have been carried out, and is told so;
        // a read that got no reply is just that.
        reason = a.reads ? QStringLiteral("No reply was received from the server.") : OutcomeUnknownReason;
    } else if (refused && a.refusal == Refusal::Diagnostic) {
        m_server.refuseNext(a.opcode, NotPermitted);
        reason = QStringLiteral("You are not allowed to do this.");
    } else if (refused) {
        m_server.scriptNext(a.opcode, ServerReply::error(9, 2));
        reason
            = QStringLiteral("The server refused the request: proto parse from string error (error 9, 2).");
    } else if (notSent) {
        // Nothing listens on the port any more: the connection is refused before anything leaves.
        closedPort = TestServer::unusedPort();
        ASSERT_NE(closedPort, 0);
        reason = QStringLiteral("No reply was received from the server.");
    }
    m_server.clearRequests();

    ModalDriver driver;
    if ((done || heldWrite) && a.answerDone)
        a.answerDone(driver);
    else if (a.answerFirst)
        a.answerFirst(driver);
    // The user gives up waiting for the held reply. A write's reply then comes: what waits for
    // its verdict (a wizard's Finish) goes on.
    if (held) {
        ModalAnswer& cancel = driver.next();
        if (heldWrite) {
            cancel.run(
                [gate](QWidget* dialog) {
                    QObject::connect(
                        qobject_cast<QDialog*>(dialog), &QDialog::rejected, [gate] { gate->open(); });
                },
                QStringLiteral("let the reply go once cancelled"));
        }
        cancel.press(QStringLiteral("Cancel"));
    }
    if (!done && !heldWrite)
        driver.next().press(QDialogButtonBox::Ok);
    if (notSent && a.goesAwayInDialog)
        s_portOnceHeld = closedPort;
    else if (notSent)
        MessageDispatcher::setServerPort(closedPort);
    const QPointer<QWidget> alive(window);
    a.act(*this, window);
    waitUntil([&driver] { return driver.pendingAnswers() == 0; });
    // What the action started has its answers too (a held read was given up already).
    if (!held)
        talvessa::test::settle();
    s_portOnceHeld = 0;
    if (notSent)
        MessageDispatcher::setServerPort(m_server.port());
    // The reply goes out: nobody listens for that of a read any more, the write's is its verdict.
    gate->open();
    if (heldWrite)
        talvessa::test::settle();
    m_server.setFrameHook({});

    // Told once, in the window that asked; what was done is told as nothing.
    EXPECT_TRUE(driver.verify());
    const int waited = held ? 1 : 0;
    const int told = done || heldWrite ? 0 : 1;
    ASSERT_EQ(driver.seen().size(), std::size_t(a.dialogsFirst + waited + told))
        << driver.texts().join(" | ").toStdString();
    if (held) {
        EXPECT_EQ(driver.seen()[a.dialogsFirst].className, QStringLiteral("ExchangeProgressDialog"));
    }
    // A window that closed once it was done (a discarded draft) took its dialogs' parent along.
    if (a.dialogsFirst > 0 && alive) {
        EXPECT_EQ(driver.seen()[0].window, window);
    }
    if (told > 0) {
        const SeenDialog& box = driver.seen()[a.dialogsFirst + waited];
        EXPECT_EQ(box.className, QStringLiteral("QMessageBox"));
        // A write that left without a usable reply is told as unknown; one that never left, or
        // that the server refused, in the window's own words.
        QString text = refused || notSent || a.reads ? a.told : OutcomeUnknownText;
        if (notSent && !a.toldNotSent.isEmpty())
            text = a.toldNotSent;
        if (a.toldBeginsWith && text == a.told)
            EXPECT_TRUE(box.text.startsWith(text)) << box.text.toStdString();
        else
            EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.informativeText, reason);
        // A box over a dialog (the search, the wizard) went with the dialog, which was closed after it.
        if (!a.overDialog) {
            EXPECT_EQ(box.window, window);
        }
    }
    int sent = 0;
    for (const ServerRequest& request : m_server.requests())
        sent += request.majorOpcode == a.opcode ? 1 : 0;
    EXPECT_EQ(sent, notSent ? 0 : 1);
    // What the window shows after: a write the server carried out shows as the store holds it,
    // at once when its reply came (after a Cancel too), and once the server answers again when its
    // reply was lost (it is then learnt, and not made a second time).
    if ((done || held || (failure == Failure::NoReply && !a.reads)) && a.afterHeld)
        a.afterHeld(*this, window);
    // A refused write changed nothing, nor did one that never left; one without a reply the
    // server may have carried out, which is why the user is told that nobody knows rather than
    // that it was not done.
    if (refused || notSent) {
        EXPECT_EQ(store().folderNamed("Projects"), 0);
        EXPECT_EQ(store().documentNamed("Plan") != 0, std::string(a.name).rfind("Editor", 0) == 0);
        EXPECT_EQ(store().groupNames(m_user.user_id()), groupsBefore);
    }
}

// The window closes while the request of its action is at the server: the reply, when it comes,
// runs nothing and tells nothing, the window goes, and nothing is left in flight. (An editor whose
// own save is out waits for its verdict before it goes, and asks about changes it holds: the
// close-while-saving tables cover those.)
class ClosedInFlight : public FailingActionTest
{
};

TEST_P(ClosedInFlight, RunsNoContinuationTellsNothingAndLeavesNothingInFlight)
{
    const FailingAction& a = GetParam().action;
    store().addUserGroup(m_user.user_id(), "Friends");
    const QPointer<QWidget> window = a.open(*this);
    ASSERT_TRUE(window);
    talvessa::test::settle();
    activate(window);

    const auto gate = std::make_shared<ReplyGate>();
    const int opcode = a.opcode;
    m_server.setFrameHook([opcode, gate](ReplyFrame& frame) {
        if (frame.header[MajorOpcodeField] == opcode)
            gate->hold();
    });
    m_server.clearRequests();
    QWidgetList shownBefore;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            shownBefore << widget;
    }
    ModalDriver driver;
    if (a.answerFirst)
        a.answerFirst(driver);
    a.act(*this, window);
    EXPECT_TRUE(waitUntil([&driver] { return driver.pendingAnswers() == 0; }));
    ASSERT_TRUE(window);
    // The user closes the window, through the window system.
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
    gate->open();
    EXPECT_TRUE(talvessa::test::settle());
    EXPECT_TRUE(waitUntil([&window] { return !window || !window->isVisible(); }));
    EXPECT_TRUE(waitForPostedEvents());
    m_server.setFrameHook({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(window.isNull());
    // Only the dialogs of the action itself; nothing opened from its reply.
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), std::size_t(a.dialogsFirst)) << driver.texts().join(" | ").toStdString();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !shownBefore.contains(widget))
            ADD_FAILURE() << "opened after its window closed: " << widget->metaObject()->className();
    }
    EXPECT_EQ(ExchangeFlight::inFlight(), 0u);
}

// A browser learns its writes whose outcome is unknown by listing what it shows again: once when
// it next hears from the server, however many such writes it holds.
class BrowserReadBackTest : public FailingActionTest
{
};

TEST_F(BrowserReadBackTest, ListsOnceForEveryUnknownWriteItHolds)
{
    const struct
    {
        const char* name;
        const char* browser; // the console's action that opens it
        const char* create; // the browser's action that makes a record, named in a dialog
        std::function<void(ModalDriver&, const char*)> answerCreate;
        int writeOpcode;
        // The listings of the read-back, and how many the server receives of each once the
        // browser heard from it again (the console's own exchange among them).
        std::vector<std::pair<int, int>> listings;
    } cases[] = {
        {"DocumentBrowser", "DocumentBrowser", "NewFolder",
            [](ModalDriver& d, const char* name) { d.next().fill("nameLineEdit", name).press("okButton"); },
            op::InsertFolder, {{op::SelectFolder, 1}, {op::SelectDocument, 1}}},
        {"UserGroupBrowser", "UserGroupBrowser", "NewUserGroup",
            [](ModalDriver& d, const char* name) { d.next().fill("groupNameLineEdit", name).press("OK"); },
            op::InsertUserGroup, {{op::SelectUserGroup, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* window = openFromConsole(c.browser);
        ASSERT_NE(window, nullptr);
        activate(window);
        // The server makes each record and closes the connection without a word.
        const int opcode = c.writeOpcode;
        m_server.setFrameHook([opcode](ReplyFrame& frame) {
            if (frame.header[MajorOpcodeField] == opcode)
                frame.cutAfter = 0;
        });
        for (const char* name : {"Projects", "Plans"}) {
            ModalDriver driver;
            c.answerCreate(driver, name);
            driver.next().press(QDialogButtonBox::Ok);
            action(window, c.create)->trigger();
            talvessa::test::settle();
            EXPECT_TRUE(driver.verify());
            EXPECT_EQ(driver.texts().value(1), OutcomeUnknownText);
        }
        m_server.setFrameHook({});
        auto* browser = static_cast<AbstractMainWindow*>(window);
        ASSERT_TRUE(browser->readBackDue());

        m_server.clearRequests();
        exchangeElsewhere();
        waitUntil([&] { return !browser->readBackDue(); });
        talvessa::test::settle();
        EXPECT_FALSE(browser->readBackDue());
        for (const auto& [listing, expected] : c.listings) {
            int received = 0;
            for (const ServerRequest& request : m_server.requests())
                received += request.majorOpcode == listing ? 1 : 0;
            EXPECT_EQ(received, expected) << "opcode " << listing;
        }
        EXPECT_TRUE(listed(window, QStringLiteral("Projects")));
        EXPECT_TRUE(listed(window, QStringLiteral("Plans")));
        window->close();
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, FailingActionTest, ::testing::ValuesIn(cases()), caseName);

namespace {

// Every action of the table but those whose close waits for, or asks about, what the user holds
// (a save out, a change typed) and those asked from a dialog over the window.
std::vector<Case> inFlightCases()
{
    const std::set<std::string> notHere {
        "EditorSave", "EditorAddUrl", "MessageEditorSave", "DocumentKeyringSave", "Search", "ResetPassword"};
    std::vector<Case> all;
    for (const Case& c : cases()) {
        if (c.failure == Failure::Held && !notHere.count(c.action.name))
            all.push_back(c);
    }
    return all;
}

std::string inFlightName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.action.name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Actions, ClosedInFlight, ::testing::ValuesIn(inFlightCases()), inFlightName);

} // namespace talvessa::test
