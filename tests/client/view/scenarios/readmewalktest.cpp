// The README's "Trying it by hand" walk, as a new user follows it: every menu path it names is
// taken through the real menus of the real windows (File > New > Folder... is the File menu's New
// submenu's Folder... item, enabled), in the walk's order, against the loopback server, and every
// result it promises is checked. The walk's text is read from the README itself, so that a path
// the README names and the client does not have, or a path the README gains without this walk,
// fails here. The walk's "alice" is the fixture's jdoe, its "bob" rsmith.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/restoredocumentwizard.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"
#include "client/view/keys/wizards/createdocumentkeywizard.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"
#include "client/view/usergroups/usergroupbrowserview.h"

#include "gui/pickers/selectdocumentswidget.h"
#include "gui/pickers/selectuserswidget.h"
#include "network/networksettings.h"

#include "support/keyclockscope.h"
#include "support/modaldriver.h"
#include "support/settle.h"
#include "support/pinnedkeyclock.h"
#include "support/records/messages.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QFormLayout>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTime>
#include <QTreeWidget>
#include <QWizard>

#include <gtest/gtest.h>

namespace talvessa::test {

namespace {

// The walk's menu paths, as the README writes them, each in the window it is taken in.
const char* const WalkPaths[] = {
    "Edit > Network settings...",
    "File > Log on...",
    "File > New > Document Browser...",
    "File > New > Folder...",
    "File > New > Document...",
    "File > Save",
    "View > Revision History for Plan",
    "Edit > Rename...",
    "Edit > Delete",
    "Tools > Restore Document...",
    "Edit > Open Keyring...",
    "File > New...",
    "Home Groups > Everyone",
    "File > New > My User Groups...",
    "File > New > User Group...",
    "File > New > User...",
    "File > New > Message Browser...",
    "File > New > Message...",
    "File > Attach > Document...",
    "File > Log off...",
    "File > New > My Document Keyring...",
    "View > View Log",
    "Tools > Reset Password...",
};

// The README's "Trying it by hand" section, its lines joined as a reader reads them.
QString walkText()
{
    QFile readme(QStringLiteral(TALVESSA_README));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QString all = QString::fromUtf8(readme.readAll());
    const int start = all.indexOf(QStringLiteral("## Trying it by hand"));
    const int end = all.indexOf(QStringLiteral("\n## "), start + 1);
    if (start < 0)
        return QString();
    return all.mid(start, end < 0 ? -1 : end - start).simplified();
}

QString plain(QString text)
{
    return text.remove(QLatin1Char('&')).replace(QChar(0x2026), QStringLiteral("...")).trimmed();
}

// The action a menu path names in the window's menu bar: each step an item of the menu before
// it, the last one an action of its own; null, with the step missed, when there is none.
QAction* menuPath(QWidget* window, const QString& path, QString* missed = nullptr)
{
    auto* bar = window->findChild<QMenuBar*>();
    QList<QAction*> items = bar ? bar->actions() : QList<QAction*>();
    QAction* found = nullptr;
    for (const QString& step : path.split(QStringLiteral(" > "))) {
        found = nullptr;
        for (QAction* item : items) {
            if (item->isVisible() && plain(item->text()) == step) {
                found = item;
                break;
            }
        }
        if (!found) {
            if (missed) {
                QStringList there;
                for (QAction* item : items) {
                    if (item->isVisible() && !item->isSeparator())
                        there << plain(item->text());
                }
                *missed = step + QStringLiteral(" among ") + there.join(QStringLiteral(" | "));
            }
            return nullptr;
        }
        items = found->menu() ? found->menu()->actions() : QList<QAction*>();
    }
    return found && !found->menu() ? found : nullptr;
}

// Takes the menu path as the user does: the item is there and enabled, and a click triggers it.
void take(QWidget* window, const char* path)
{
    QString missed;
    QAction* action = menuPath(window, QLatin1String(path), &missed);
    ASSERT_TRUE(action) << window->metaObject()->className() << ": no " << path << " (at "
                        << missed.toStdString() << ")";
    ASSERT_TRUE(action->isEnabled()) << window->metaObject()->className() << ": " << path << " is greyed";
    action->trigger();
    settle();
}

// The button of the window with this text, as the user reads it.
QAbstractButton* button(QWidget* window, const char* text)
{
    for (QAbstractButton* candidate : window->findChildren<QAbstractButton*>()) {
        if (candidate->isVisible() && plain(candidate->text()) == QLatin1String(text))
            return candidate;
    }
    return nullptr;
}

// In a user picker (the dialog, or the wizard page that lays it out): Home Groups > Everyone, or
// My Groups > a group; then the user shown with that name, added.
void pick(QWidget* picker, const char* source, const QString& group, const QString& shown)
{
    auto* radio = picker->findChild<QAbstractButton*>(QLatin1String(source));
    ASSERT_TRUE(radio) << source;
    radio->click();
    talvessa::test::settle();
    auto* groups = picker->findChild<QListWidget*>(QStringLiteral("groupsListWidget"));
    const auto offered = groups->findItems(group, Qt::MatchExactly);
    ASSERT_EQ(offered.size(), 1) << group.toStdString();
    groups->clearSelection();
    offered.first()->setSelected(true);
    picker->findChild<QAbstractButton*>(QStringLiteral("includePushButton"))->click();
    talvessa::test::settle();
    auto* users = picker->findChild<QListWidget*>(QStringLiteral("unselectedUsersListWidget"));
    const auto found = users->findItems(shown, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << shown.toStdString();
    users->clearSelection();
    found.first()->setSelected(true);
    picker->findChild<QAbstractButton*>(QStringLiteral("addPushButton"))->click();
}

void type(QTextEdit* editor, const QString& text)
{
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

template <typename Window> Window* newest(const QList<Window*>& before, const QList<Window*>& now)
{
    for (Window* window : now) {
        if (!before.contains(window))
            return window;
    }
    return nullptr;
}

class ReadmeWalk : public ScenarioFixture
{
protected:
    ReadmeWalk()
    {
        // As on the README's server, every user's actions are audited.
        qelt::data::User other = m_other;
        other.mutable_user_security_descriptor()->set_audits(-1);
        m_other = store().addUser(other, store().accountByNameHash(other.user_name())->verifier, false);
    }

    // The walk starts logged off, at the console the program opened.
    void SetUp() override { }

    static QString alice() { return QStringLiteral("First Middle Last"); }
    static QString bob() { return QStringLiteral("Smith, Robert"); }
};

// Each path the walk takes is written in the README as it is taken, and the README names no path
// this walk does not take.
TEST(ReadmeWalkText, TheReadmeNamesEveryPathOfTheWalkAndNoOther)
{
    QString text = walkText();
    ASSERT_FALSE(text.isEmpty()) << "no section \"Trying it by hand\" in " << TALVESSA_README;
    for (const char* path : WalkPaths) {
        EXPECT_TRUE(text.contains(QLatin1String(path))) << "the README does not say " << path;
        text.replace(QLatin1String(path), QStringLiteral("(taken)"));
    }
    const QRegularExpression untaken(QStringLiteral("\\S+ > \\S+"));
    const QRegularExpressionMatch left = untaken.match(text);
    EXPECT_FALSE(left.hasMatch()) << "a path the walk does not take: " << left.captured().toStdString();
}

TEST_F(ReadmeWalk, EveryStepOfTheReadmeWalkIsTrue)
{
    const boost::gregorian::date today = boost::gregorian::day_clock::universal_day();
    // 03:00 UTC is noon in Tokyo, inside the key's hours.
    PinnedKeyClock clock(boost::posix_time::ptime(today, boost::posix_time::hours(3)), today);
    const KeyClockScope installed(clock);
    const QString server = QString::fromLatin1(TestServer::host());
    ModalDriver driver(10000);

    // 4. Edit > Network settings...: the server and its port, kept for the logon.
    driver.next()
        .fill(QStringLiteral("serverNameLineEdit"), server)
        .fill(QStringLiteral("serverPortLineEdit"), int(m_server.port()))
        .press(QStringLiteral("okPushButton"));
    take(console(), "Edit > Network settings...");
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(NetworkSettings().getServerName(), server);
    EXPECT_EQ(NetworkSettings().getServerPort(), static_cast<unsigned int>(m_server.port()));

    // 5. File > Log on...: the caption names the user and the server.
    driver.next()
        .fill(QStringLiteral("userNameLineEdit"), QString::fromLatin1(UserName))
        .fill(QStringLiteral("userPasswordLineEdit"), QString::fromLatin1(Password))
        .press(QStringLiteral("OK"));
    take(console(), "File > Log on...");
    ASSERT_TRUE(driver.verify());
    ASSERT_TRUE(loggedOn());
    EXPECT_EQ(console()->windowTitle(), QStringLiteral("Console [%1 @ %2]").arg(alice(), server));

    // Documents: a folder in the home folder, a document in it, typed and saved twice.
    const QList<DocumentBrowserView*> browsersBefore = windows<DocumentBrowserView>();
    take(console(), "File > New > Document Browser...");
    DocumentBrowserView* browser = newest(browsersBefore, windows<DocumentBrowserView>());
    ASSERT_TRUE(browser);
    activate(browser);
    clickFirstPlace(browser->sidePane());
    driver.next().fill("nameLineEdit", "Projects").press("okButton");
    take(browser, "File > New > Folder...");
    ASSERT_TRUE(driver.verify());
    ASSERT_TRUE(item(browser->mainPane(), "Projects"));
    emit browser->mainPane()->itemActivated(item(browser->mainPane(), "Projects"));
    settle();
    driver.next().fill("nameLineEdit", "Plan").press("okButton");
    take(browser, "File > New > Document...");
    ASSERT_TRUE(driver.verify());
    ASSERT_TRUE(item(browser->mainPane(), "Plan"));
    const int plan = store().documentNamed("Plan");
    emit browser->mainPane()->itemActivated(item(browser->mainPane(), "Plan"));
    settle();
    ASSERT_EQ(windows<DocumentEditorView>().size(), 1);
    DocumentEditorView* editor = windows<DocumentEditorView>().first();
    activate(editor);
    type(editor->getEditor(), QStringLiteral("First draft"));
    take(editor, "File > Save");
    type(editor->getEditor(), QStringLiteral(" and more"));
    take(editor, "File > Save");
    EXPECT_NE(store().document(plan).document_body().find("First draft and more"), std::string::npos);

    // The editor's View > Revision History lists the versions before the one shown (the new,
    // empty document and the first save) and shows each read-only.
    EXPECT_TRUE(walkText().contains(QStringLiteral(
        "lists the versions before the one shown (the new, empty document and the first save) and shows each "
        "read-only")));
    take(editor, "View > Revision History for Plan");
    EXPECT_TRUE(editor->revisionDockWidget()->isVisible());
    QListWidget* revisions = editor->revisionListWidget();
    ASSERT_EQ(revisions->count(), 2);
    editor->revisionClicked(revisions->item(0));
    settle();
    EXPECT_EQ(editor->getEditor()->toPlainText(), QString());
    EXPECT_TRUE(editor->getEditor()->isReadOnly());
    editor->revisionClicked(revisions->item(1));
    settle();
    EXPECT_EQ(editor->getEditor()->toPlainText(), QStringLiteral("First draft"));
    EXPECT_TRUE(editor->getEditor()->isReadOnly());
    take(editor, "View > Revision History for Plan");
    EXPECT_EQ(editor->getEditor()->toPlainText(), QStringLiteral("First draft and more"));
    editor->close();
    settle();

    // In the browser Edit > Rename..., a drag onto another folder, Edit > Delete.
    activate(browser);
    browser->mainPane()->setCurrentItem(item(browser->mainPane(), "Plan"));
    driver.next().fill(QString(), "Roadmap").accept();
    take(browser, "Edit > Rename...");
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(store().document(plan).document_name(), "Roadmap");
    // What the main pane says when a document is dropped onto the home folder.
    emit browser->mainPane()->moveDocument(store().document(plan), m_user.user_folder_id());
    settle();
    EXPECT_EQ(store().document(plan).document_folder_id(), m_user.user_folder_id());
    clickFirstPlace(browser->sidePane());
    browser->mainPane()->setCurrentItem(item(browser->mainPane(), "Roadmap"));
    driver.next().press(QDialogButtonBox::Ok);
    take(browser, "Edit > Delete");
    ASSERT_TRUE(driver.verify());
    EXPECT_FALSE(store().hasDocument(plan));

    // The console's Tools > Restore Document... brings it back from the deleted documents.
    // The wizard's reads are answered before each step goes on.
    const auto settled = [](QWidget*) { settle(); };
    driver.next()
        .press(QWizard::NextButton)
        .run(settled)
        .run([](QWidget* wizard) {
            auto* table = wizard->findChild<QTableWidget*>(QStringLiteral("documentsTableWidget"));
            ASSERT_EQ(table->rowCount(), 1);
            table->setCurrentCell(0, 0);
            emit table->itemClicked(table->item(0, 0));
            settle();
            wizard->findChild<QListWidget*>(QStringLiteral("revisionsListWidget"))->setCurrentRow(0);
        })
        .press(QWizard::NextButton)
        .run(settled)
        .press(QWizard::FinishButton);
    driver.next().press(QDialogButtonBox::Ok);
    take(console(), "Tools > Restore Document...");
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.texts().last(), QStringLiteral("The document 'Roadmap' was restored."));
    const int roadmap = store().documentNamed("Roadmap");
    ASSERT_NE(roadmap, 0);

    // Lending: Edit > Open Keyring..., File > New... makes a key for bob, chosen through Home
    // Groups > Everyone, with active hours in another zone and a passcode.
    activate(browser);
    clickFirstPlace(browser->sidePane());
    browser->mainPane()->setCurrentItem(item(browser->mainPane(), "Roadmap"));
    take(browser, "Edit > Open Keyring...");
    ASSERT_EQ(windows<DocumentKeyringView>().size(), 1);
    DocumentKeyringView* keyring = windows<DocumentKeyringView>().first();
    activate(keyring);
    ModalAnswer& lend = driver.next();
    lend.run([](QWidget* dialog) {
        auto* wizard = qobject_cast<QWizard*>(dialog);
        wizard->setField("restrictedHours", true);
        wizard->setField("toTime", QTime(17, 0));
        wizard->setField("fromTime", QTime(9, 0));
        wizard->setField("region", "Asia/Tokyo");
        wizard->setField("passcodeIsValid", true);
        wizard->setField("passcode", "420");
        bool passcodeOffered = false;
        for (QAbstractButton* box : wizard->findChildren<QAbstractButton*>())
            passcodeOffered
                |= plain(box->text()) == QLatin1String("I want to associate a passcode with this key");
        EXPECT_TRUE(passcodeOffered);
    });
    for (int page = 0; page < 10; ++page)
        lend.press(QWizard::NextButton);
    lend.run([](QWidget* dialog) {
        auto* wizard = qobject_cast<CreateDocumentKeyWizard*>(dialog);
        ASSERT_TRUE(wizard);
        SelectKeyUserWizardPage* page = wizard->getSelectDocumentKeyUserWizardPage();
        ASSERT_TRUE(talvessa::test::waitUntil([page] { return page->holdersKnown(); }));
        pick(wizard->getSelectDocumentKeyUserWizardPage(), "homeGroupsRadioButton",
            QStringLiteral("Everyone"), bob());
    });
    lend.press(QWizard::NextButton).press(QWizard::FinishButton);
    take(keyring, "File > New...");
    settle();
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(store().documentKeys().size(), 1u);
    EXPECT_EQ(store().documentKeys()[0].document_key_user().user_id(), m_other.user_id());
    EXPECT_EQ(store().documentKeys()[0].document_key_security_descriptor().active_region(), "Asia/Tokyo");
    keyring->close();
    settle();

    // Groups: File > New > My User Groups..., File > New > User Group..., File > New > User...
    // from Everyone.
    const QList<UserGroupBrowserView*> groupsBefore = windows<UserGroupBrowserView>();
    take(console(), "File > New > My User Groups...");
    UserGroupBrowserView* groups = newest(groupsBefore, windows<UserGroupBrowserView>());
    ASSERT_TRUE(groups);
    activate(groups);
    driver.next()
        .fill(QStringLiteral("groupNameLineEdit"), QStringLiteral("Readers"))
        .press(QStringLiteral("OK"));
    take(groups, "File > New > User Group...");
    ASSERT_TRUE(driver.verify());
    auto* groupTree = groups->findChild<QTreeWidget*>();
    ASSERT_TRUE(groupTree && groupTree->topLevelItemCount() == 1);
    groupTree->setCurrentItem(groupTree->topLevelItem(0));
    driver.next()
        .run(
            [](QWidget* dialog) { pick(dialog, "homeGroupsRadioButton", QStringLiteral("Everyone"), bob()); })
        .press(QDialogButtonBox::Ok);
    take(groups, "File > New > User...");
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(texts(groups->findChild<QListWidget*>()), QStringList {bob()});

    // Messages: File > New > Message Browser..., File > New > Message..., forwarding allowed on
    // its Message User Permissions tab; To... offers the group made, and bob through Home Groups >
    // Everyone; File > Attach > Document..., Send.
    const QList<MessageBrowserView*> messageBrowsersBefore = windows<MessageBrowserView>();
    take(console(), "File > New > Message Browser...");
    MessageBrowserView* messages = newest(messageBrowsersBefore, windows<MessageBrowserView>());
    ASSERT_TRUE(messages);
    activate(messages);
    auto* folders = messages->findChild<MessageBrowserSidePaneTreeWidget*>();
    click(folders, folders->getRootItem());
    folders->setCurrentItem(folders->getRootItem());
    driver.next()
        .fill(QStringLiteral("MessageSubject"), QStringLiteral("Roadmap review"))
        .run([](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("MessageSubject"));
            emit edit->textEdited(edit->text());
            auto* tabs = dialog->findChild<QTabWidget*>();
            int userPermissions = -1;
            for (int tab = 0; tabs && tab < tabs->count(); ++tab) {
                if (tabs->tabText(tab) == QLatin1String("Message User Permissions"))
                    userPermissions = tab;
            }
            ASSERT_GE(userPermissions, 0);
            tabs->setCurrentIndex(userPermissions);
            auto* forward
                = tabs->widget(userPermissions)->findChild<QCheckBox*>(QStringLiteral("PermissionForward"));
            ASSERT_TRUE(forward);
            auto* form = qobject_cast<QFormLayout*>(tabs->widget(userPermissions)->layout());
            auto* label = form ? qobject_cast<QLabel*>(form->labelForField(forward)) : nullptr;
            ASSERT_TRUE(label);
            EXPECT_EQ(plain(label->text()), QStringLiteral("Allow forward to others"));
            EXPECT_FALSE(forward->isChecked());
            forward->click();
        })
        .press(QStringLiteral("Ok"));
    take(messages, "File > New > Message...");
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(windows<MessageEditorView>().size(), 1);
    MessageEditorView* draft = windows<MessageEditorView>().first();
    activate(draft);
    QStringList myGroups;
    driver.next()
        .run([&myGroups](QWidget* dialog) {
            dialog->findChild<QAbstractButton*>(QStringLiteral("userGroupsRadioButton"))->click();
            talvessa::test::settle();
            myGroups = texts(dialog->findChild<QListWidget*>(QStringLiteral("groupsListWidget")));
            pick(dialog, "homeGroupsRadioButton", QStringLiteral("Everyone"), bob());
        })
        .press(QDialogButtonBox::Ok);
    ASSERT_TRUE(button(draft, "To..."));
    button(draft, "To...")->click();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(myGroups, QStringList {"Readers"});
    driver.next()
        .run([this, roadmap](QWidget* dialog) {
            dialog->findChild<SelectDocumentsWidget*>()->addDocument(store().document(roadmap));
        })
        .press(QDialogButtonBox::Ok);
    take(draft, "File > Attach > Document...");
    ASSERT_TRUE(driver.verify());
    QTest::keyClicks(draft->getEditor(), QStringLiteral("The roadmap is attached."));
    ASSERT_TRUE(button(draft, "Send"));
    button(draft, "Send")->click();
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(store().messages().size(), 1u);
    const int review = store().messages()[0].message_id();

    // File > Log off... ends the session and quits.
    driver.next().press(QDialogButtonBox::Yes);
    const int status = runUntilExit([&] { take(console(), "File > Log off..."); });
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(loggedOn());
    deleteOpenedWindows();

    // As bob; View > View Log shows the audit trail from then on.
    driver.next()
        .fill(QStringLiteral("userNameLineEdit"), QString::fromLatin1(OtherName))
        .fill(QStringLiteral("userPasswordLineEdit"), QString::fromLatin1(OtherPassword))
        .press(QStringLiteral("OK"));
    take(console(), "File > Log on...");
    ASSERT_TRUE(driver.verify());
    ASSERT_TRUE(loggedOn());
    take(console(), "View > View Log");
    ASSERT_TRUE(action(console(), "ViewLog")->isChecked());

    // File > New > My Document Keyring... lists alice's key, which opens inside its hours with
    // its passcode.
    const QList<DocumentKeysView*> keysBefore = windows<DocumentKeysView>();
    take(console(), "File > New > My Document Keyring...");
    settle();
    DocumentKeysView* held = newest(keysBefore, windows<DocumentKeysView>());
    ASSERT_TRUE(held);
    activate(held);
    auto* keys = held->findChild<QTreeWidget*>();
    ASSERT_EQ(keys->topLevelItemCount(), 1);
    EXPECT_EQ(keys->topLevelItem(0)->text(1), QStringLiteral("Roadmap"));
    keys->setCurrentItem(keys->topLevelItem(0));
    ModalAnswer& passcode = driver.next();
    for (const char* key : {"4  GHI", "2  ABC", "0", "Enter"})
        passcode.press(QLatin1String(key));
    action(held, "OpenDocument")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(windows<DocumentEditorView>().size(), 1);
    EXPECT_EQ(windows<DocumentEditorView>().first()->getEditor()->toPlainText(),
        QStringLiteral("First draft and more"));

    // The message browser lists her message; opened, it offers Reply... and Forward..., which
    // she allowed.
    const QList<MessageBrowserView*> bobsBefore = windows<MessageBrowserView>();
    take(console(), "File > New > Message Browser...");
    MessageBrowserView* inbox = newest(bobsBefore, windows<MessageBrowserView>());
    ASSERT_TRUE(inbox);
    activate(inbox);
    auto* inboxFolders = inbox->findChild<MessageBrowserSidePaneTreeWidget*>();
    click(inboxFolders, inboxFolders->getRootItem());
    QTreeWidgetItem* row = messageRow(inbox, QStringLiteral("Roadmap review"));
    ASSERT_TRUE(row);
    const QList<MessageReaderView*> readers = openedBy<MessageReaderView>(
        [&] { openMessage(-43, store().receivedCopy(review, m_other.user_id())); });
    ASSERT_EQ(readers.size(), 1);
    ASSERT_TRUE(button(readers.first(), "Reply..."));
    ASSERT_TRUE(button(readers.first(), "Forward..."));
    EXPECT_TRUE(button(readers.first(), "Reply...")->isEnabled());
    EXPECT_TRUE(button(readers.first(), "Forward...")->isEnabled());
    // The log shows what was audited since: the message read.
    EXPECT_TRUE(logText().contains(QStringLiteral("select message"))) << logText().toStdString();

    // Tools > Reset Password... changes the password, which the store keeps.
    const QString fresh = QStringLiteral("Fresh#12x");
    driver.next()
        .press(QWizard::NextButton)
        .fill(QStringLiteral("userNameLineEdit"), QString::fromLatin1(OtherName))
        .fill(QStringLiteral("currentPasswordLineEdit"), QString::fromLatin1(OtherPassword))
        .press(QWizard::NextButton)
        .fill(QStringLiteral("enterNewPasswordLineEdit"), fresh)
        .fill(QStringLiteral("confirmNewPasswordLineEdit"), fresh)
        .press(QWizard::CommitButton)
        .run([](QWidget*) { settle(); }, QStringLiteral("the server answers"))
        .press(QWizard::FinishButton);
    take(console(), "Tools > Reset Password...");
    ASSERT_TRUE(driver.verify());
    EXPECT_TRUE(switchTo(OtherName, fresh.toLatin1().constData()));
}

} // namespace

} // namespace talvessa::test
