// A private user group made in "My Groups" and filled from the home group, then offered by the
// user picker of a message being written, through the real windows and the one record store.

#include "scenariofixture.h"

#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/usergroups/usergroupbrowserview.h"

#include "gui/pickers/selectuserswidget.h"

#include "support/modaldriver.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace talvessa::test {

namespace {

QStringList listTexts(QWidget* dialog, const char* name)
{
    QStringList texts;
    const auto* list = dialog->findChild<QListWidget*>(QLatin1String(name));
    for (int row = 0; list && row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// In the user picker: list the groups of one kind, include the one of that name and add
// everyone it offers.
void pickEveryoneOf(ModalAnswer& answer, const char* kind, const QString& group)
{
    answer.press(QLatin1String(kind))
        .run(talvessa::test::settleStep, QStringLiteral("groups listed"))
        .run(
            [group](QWidget* dialog) {
                const auto items = dialog->findChild<QListWidget*>(QStringLiteral("groupsListWidget"))
                                       ->findItems(group, Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1);
                items.first()->setSelected(true);
            },
            QStringLiteral("highlight ") + group)
        .press(QStringLiteral("includePushButton"))
        .run(talvessa::test::settleStep, QStringLiteral("members offered"))
        .press(QStringLiteral("addAllPushButton"));
}

} // namespace

TEST_F(ScenarioFixture, GroupMadeInMyGroupsIsOfferedWhenWritingAMessage)
{
    // "My Groups": a new group, filled with everyone of the home group "Everyone".
    action(console(), "UserGroupBrowser")->trigger();
    const QList<UserGroupBrowserView*> groupWindows = windows<UserGroupBrowserView>();
    ASSERT_EQ(groupWindows.size(), 1);
    UserGroupBrowserView* groups = groupWindows.first();
    activate(groups);

    ModalDriver driver;
    driver.next()
        .fill(QStringLiteral("groupNameLineEdit"), QStringLiteral("Club"))
        .fill(QStringLiteral("groupDescriptionLineEdit"), QStringLiteral("Monthly"))
        .press(QStringLiteral("OK"));
    action(groups, "NewUserGroup")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(store().groupNames(m_user.user_id()), std::vector<std::string> {"Club"});
    const int club = store().userGroups().at(0).user_group_group_id();

    auto* side = groups->findChild<QTreeWidget*>();
    ASSERT_TRUE(side);
    ASSERT_EQ(side->topLevelItemCount(), 1);
    EXPECT_EQ(side->topLevelItem(0)->text(0), QStringLiteral("Club"));
    side->setCurrentItem(side->topLevelItem(0));
    ModalAnswer& pick = driver.next();
    pickEveryoneOf(pick, "homeGroupsRadioButton", QStringLiteral("Everyone"));
    pick.press(QDialogButtonBox::Ok);
    // The picker opens once the group's members were read; the members join as the server adds them.
    action(groups, "NewUser")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    // The session's own user is not offered from the home group.
    EXPECT_EQ(store().memberIds(club), std::vector<int> {m_other.user_id()});
    const auto* members = groups->findChild<QListWidget*>();
    ASSERT_TRUE(members);
    EXPECT_EQ(texts(members), QStringList {"Smith, Robert"});

    // A new message in the message browser; its editor opens and offers the group.
    const QList<MessageBrowserView*> browsers = request<MessageBrowserView>(-29, 1, std::string());
    ASSERT_EQ(browsers.size(), 1);
    MessageBrowserView* browser = browsers.first();
    auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
    click(folders, folders->getRootItem());
    folders->setCurrentItem(folders->getRootItem());
    settle();
    driver.next()
        .fill(QStringLiteral("MessageSubject"), QStringLiteral("Club night"))
        .run([](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("MessageSubject"));
            emit edit->textEdited(edit->text());
        })
        .press(QStringLiteral("Ok"));
    action(browser, "NewMessage")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    const std::vector<qelt::data::Message> messages = store().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message_subject(), "Club night");
    EXPECT_EQ(messages[0].message_user_id(), m_user.user_id());
    const int messageId = messages[0].message_id();
    const QList<MessageEditorView*> editors = windows<MessageEditorView>();
    ASSERT_EQ(editors.size(), 1);
    MessageEditorView* editor = editors.first();
    activate(editor);

    QStringList offeredGroups;
    QStringList offeredUsers;
    ModalAnswer& recipients = driver.next();
    recipients.press(QStringLiteral("userGroupsRadioButton"))
        .run(talvessa::test::settleStep, QStringLiteral("groups listed"))
        .run([&](QWidget* dialog) {
        offeredGroups = listTexts(dialog, "groupsListWidget");
    });
    pickEveryoneOf(recipients, "userGroupsRadioButton", QStringLiteral("Club"));
    recipients.run([&](QWidget* dialog) { offeredUsers = listTexts(dialog, "selectedUsersListWidget"); })
        .press(QDialogButtonBox::Ok);
    editor->findChild<QPushButton*>(QStringLiteral("To"))->click();
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(offeredGroups, QStringList {"Club"});
    EXPECT_EQ(offeredUsers, QStringList {"Smith, Robert"});
    EXPECT_EQ(
        editor->findChild<QLineEdit*>(QStringLiteral("ToLineEdit"))->text(), QStringLiteral("Smith, Robert"));
    const std::optional<Store::Recipient> row = store().recipient(messageId, m_other.user_id());
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->field, qelt::data::Message::TO);
    EXPECT_EQ(row->folderId, m_other.user_message_folder_id());
}

} // namespace talvessa::test
