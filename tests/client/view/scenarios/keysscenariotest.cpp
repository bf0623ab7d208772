// A document lent with a key through the real windows and the one record store: the owner lends
// it with a passcode, active hours in another time zone and a session of two hours; the holder
// opens it from his keyring inside the hours with the passcode, is refused outside them and with a
// wrong passcode, and saves it: what the editor sends carries the document's own terms, not the
// key's, the body changes and the terms stay as the owner set them. When the session runs out
// the editor asks once, with no way to stay, and saves before it closes.
//
// A key's whole life through the keyrings: the owner lends a document or a folder from its keyring,
// choosing the holder in the picker, the holder finds the key among those he holds, the owner
// deletes it, and the holder's keyring no longer lists it.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/sessionduration.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/keys/folderkeysview.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"
#include "client/view/keys/wizards/createdocumentkeywizard.h"

#include "client/component/clockcomponent.h"
#include "core/proxy/keyclock.h"
#include "gui/itemdata.h"
#include "gui/pickers/selectuserswidget.h"

#include "support/keyclockscope.h"
#include "support/modaldriver.h"
#include "support/pinnedkeyclock.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "opcode.h"
#include "updatedocumentrequest3.pb.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>
#include <QTime>
#include <QTreeWidget>
#include <QWizard>

#include <functional>

namespace talvessa::test {

namespace {

constexpr int UpdatePermission = 1 << 1;

// The passcode keypad: the digits, then Enter.
void enterPasscode(ModalAnswer& answer, const QStringList& keys)
{
    for (const QString& key : keys)
        answer.press(key);
    answer.press(QStringLiteral("Enter"));
}

} // namespace

TEST_F(ScenarioFixture, LentDocumentOpensOnlyWithinItsTermsAndTheHoldersSaveKeepsTheOwnersOwn)
{
    // A clock at a chosen UTC time of today; months and weekdays are today's.
    const boost::gregorian::date today = boost::gregorian::day_clock::universal_day();
    PinnedKeyClock clock(boost::posix_time::ptime(today), today);
    const KeyClockScope installed(clock);

    // The owner's document, with terms of its own.
    qelt::data::Document record;
    record.set_document_folder_id(m_user.user_folder_id());
    record.set_document_name("Budget");
    record.set_document_body("<p>Figures</p>");
    qelt::data::SecurityDescriptor* own = record.mutable_document_security_descriptor();
    own->set_active(0xFFFF);
    own->set_permissions(0xFFFF);
    own->set_active_from("00:00:00");
    own->set_active_to("00:00:00");
    own->set_expiration_date("9999-12-31 00:00:00");
    const int budget = store().addDocument(record);
    const qelt::data::SecurityDescriptor ownersTerms
        = store().document(budget).document_security_descriptor();

    // Lent from the document's keyring: update allowed, passcode 420, 09:00 to 17:00 in Tokyo.
    const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
    ASSERT_EQ(browsers.size(), 1);
    DocumentBrowserView* browser = browsers.first();
    QListWidget* side = browser->sidePane();
    clickFirstPlace(side);
    browser->mainPane()->setCurrentItem(item(browser->mainPane(), "Budget"));
    action(browser, "OpenItemKeyring")->trigger();
    settle();
    const QList<DocumentKeyringView*> keyrings = windows<DocumentKeyringView>();
    ASSERT_EQ(keyrings.size(), 1);
    DocumentKeyringView* keyring = keyrings.first();
    activate(keyring);

    ModalDriver driver(10000);
    ModalAnswer& lend = driver.next();
    lend.run([](QWidget* dialog) {
        auto* wizard = qobject_cast<QWizard*>(dialog);
        wizard->setField("restrictedHours", true);
        wizard->setField("toTime", QTime(17, 0));
        wizard->setField("fromTime", QTime(9, 0));
        wizard->setField("region", "Asia/Tokyo");
        wizard->setField("permissionUpdateDocument", true);
        wizard->setField("restrictedDuration", true);
        wizard->setField("durationSpinBox", 2);
        wizard->setField("durationComboBox", 1); // hours
        wizard->setField("passcodeIsValid", true);
        wizard->setField("passcode", "420");
    });
    for (int page = 0; page < 10; ++page)
        lend.press(QWizard::NextButton);
    lend.run([this](QWidget* dialog) {
        auto* wizard = qobject_cast<CreateDocumentKeyWizard*>(dialog);
        ASSERT_NE(wizard, nullptr);
        SelectKeyUserWizardPage* page = wizard->getSelectDocumentKeyUserWizardPage();
        ASSERT_TRUE(talvessa::test::waitUntil([page] { return page->holdersKnown(); }));
        wizard->getSelectDocumentKeyUserWizardPage()->getSelectUsersWidget()->addUser(m_other);
        emit wizard->getSelectDocumentKeyUserWizardPage()->completeChanged();
    });
    lend.press(QWizard::NextButton).press(QWizard::FinishButton);
    action(keyring, "New")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(store().documentKeys().size(), 1u);
    const qelt::data::DocumentKey lent = store().documentKeys()[0];
    EXPECT_EQ(lent.document_key_user().user_id(), m_other.user_id());
    EXPECT_EQ(lent.document_key_document().document_id(), budget);
    const qelt::data::SecurityDescriptor terms = lent.document_key_security_descriptor();
    EXPECT_EQ(terms.active_region(), "Asia/Tokyo");
    EXPECT_EQ(terms.active_from(), "09:00:00");
    EXPECT_EQ(terms.active_to(), "17:00:00");
    EXPECT_EQ(terms.password().size(), 64u);
    EXPECT_TRUE(terms.permissions() & UpdatePermission);
    EXPECT_EQ(terms.session_duration(), 7200);
    EXPECT_EQ(keyring->findChild<QTreeWidget*>()->topLevelItemCount(), 1);

    // The holder, from his keyring.
    ASSERT_TRUE(switchTo(OtherName, OtherPassword));
    const QList<DocumentKeysView*> lists = request<DocumentKeysView>(-27, 1, std::string());
    ASSERT_EQ(lists.size(), 1);
    settle();
    DocumentKeysView* held = lists.first();
    QTreeWidget* keys = held->findChild<QTreeWidget*>();
    ASSERT_EQ(keys->topLevelItemCount(), 1);
    EXPECT_EQ(keys->topLevelItem(0)->text(1), QStringLiteral("Budget"));

    struct Attempt
    {
        const char* name;
        int utcHour; // Tokyo is nine hours ahead
        QStringList passcode; // empty: no passcode is asked
        bool opens;
        const char* refusal;
    };
    const Attempt attempts[] = {
        {"after the hours in Tokyo", 12, {}, false, "Key not active now."},
        {"inside the hours, wrong passcode", 3, {QStringLiteral("4  GHI"), QStringLiteral("2  ABC")}, false,
            "Incorrect passcode; please try again."},
        {"inside the hours, right passcode", 3,
            {QStringLiteral("4  GHI"), QStringLiteral("2  ABC"), QStringLiteral("0")}, true, nullptr},
    };
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        clock.m_now = boost::posix_time::ptime(today, boost::posix_time::hours(attempt.utcHour));
        activate(held);
        keys->setCurrentItem(keys->topLevelItem(0));
        if (!attempt.passcode.isEmpty()) {
            ModalAnswer& pad = driver.next();
            enterPasscode(pad, attempt.passcode);
            // A wrong passcode is told over the pad, which asks again: the holder gives up.
            if (!attempt.opens)
                pad.reject();
        }
        if (!attempt.opens)
            driver.next().press(QDialogButtonBox::Ok);
        action(held, "OpenDocument")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
        if (attempt.refusal) {
            EXPECT_EQ(driver.seen().back().text, QLatin1String(attempt.refusal));
        }
        EXPECT_EQ(windows<DocumentEditorView>().size(), attempt.opens ? 1 : 0);
    }
    ASSERT_EQ(windows<DocumentEditorView>().size(), 1);
    DocumentEditorView* editor = windows<DocumentEditorView>().first();
    activate(editor);
    EXPECT_EQ(editor->getEditor()->toPlainText(), QStringLiteral("Figures"));

    QLabel* countdown = editor->sessionDuration()->label();
    EXPECT_EQ(countdown->text(), QStringLiteral("Session Duration [02:00]"));

    QTextCursor cursor(editor->getEditor()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" and forecasts"));
    m_server.clearRequests();
    action(editor, "Save")->trigger();
    settle();
    EXPECT_FALSE(editor->getEditor()->document()->isModified());
    // What the holder's editor sent: the document's id and its text, nothing of the record the
    // server sent when it opened (neither the owner nor the owner's descriptor).
    std::vector<qelt::data::UpdateDocumentRequest> sent;
    for (const ServerRequest& request : m_server.requests()) {
        if (request.majorOpcode == common::opcode::UpdateDocument) {
            sent.emplace_back();
            ASSERT_TRUE(sent.back().ParseFromString(request.payload));
        }
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].document().document_id(), budget);
    EXPECT_TRUE(sent[0].document().has_document_body());
    EXPECT_FALSE(sent[0].document().has_document_user_id());
    EXPECT_FALSE(sent[0].document().has_document_security_descriptor());
    const qelt::data::Document saved = store().document(budget);
    EXPECT_NE(saved.document_body().find("Figures and forecasts"), std::string::npos);
    EXPECT_EQ(saved.document_user_id(), m_user.user_id());
    EXPECT_EQ(saved.document_security_descriptor().SerializeAsString(), ownersTerms.SerializeAsString());
    // The key keeps the owner's terms as well.
    ASSERT_EQ(store().documentKeys().size(), 1u);
    EXPECT_EQ(store().documentKeys()[0].document_key_security_descriptor().SerializeAsString(),
        terms.SerializeAsString());

    // The session runs on the key's clock: a warning in its last hour, over after two hours.
    ClockComponent* ticks = m_component->findChild<ClockComponent*>();
    ASSERT_TRUE(ticks);
    const boost::posix_time::ptime opened = clock.m_now;
    clock.m_now = opened + boost::posix_time::minutes(90);
    ticks->handleTimeout();
    EXPECT_EQ(countdown->text(), QStringLiteral("Session Duration [00:30], less than an hour left"));
    EXPECT_TRUE(countdown->property("warning").toBool());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" and risks"));
    clock.m_now = opened + boost::posix_time::minutes(120);
    QPointer<DocumentEditorView> open(editor);
    driver.next()
        .run([ticks](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Save | QMessageBox::Discard);
            ticks->handleTimeout();
        })
        .press(QDialogButtonBox::Save);
    ticks->handleTimeout();
    // The window closes once the save it chose has been answered.
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().back().text, QStringLiteral("Do you want to save changes you made to Budget?"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
    EXPECT_NE(
        store().document(budget).document_body().find("Figures and forecasts and risks"), std::string::npos);
    EXPECT_EQ(store().document(budget).document_security_descriptor().SerializeAsString(),
        ownersTerms.SerializeAsString());
}

TEST_F(ScenarioFixture, AKeyTheOwnerDeletesLeavesTheHoldersKeyring)
{
    const int document = store().addDocument(m_user.user_folder_id(), "Notes", std::string(), "<p>Notes</p>");
    const int folder = store().addFolder(m_user.user_folder_id(), "Shared");
    const struct
    {
        const char* name;
        const char* item; // in the owner's home folder
        int pagesBeforeUsers;
        int heldListOpcode;
        std::function<std::size_t()> storedKeys;
    } cases[] = {
        {"a document key", "Notes", 10, -27, [this] { return store().documentKeys().size(); }},
        {"a folder key", "Shared", 9, -28, [this] { return store().folderKeys().size(); }},
    };
    ASSERT_NE(document, 0);
    ASSERT_NE(folder, 0);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The owner's keyring of the item, opened from his browser.
        auto openKeyring = [&]() -> AbstractMainWindow* {
            const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
            if (browsers.size() != 1)
                return nullptr;
            DocumentBrowserView* browser = browsers.first();
            QListWidget* side = browser->sidePane();
            clickFirstPlace(side);
            browser->mainPane()->setCurrentItem(item(browser->mainPane(), QLatin1String(testCase.item)));
            action(browser, "OpenItemKeyring")->trigger();
            settle();
            AbstractMainWindow* keyring = nullptr;
            if (windows<DocumentKeyringView>().size() == 1)
                keyring = windows<DocumentKeyringView>().first();
            else if (windows<FolderKeyringView>().size() == 1)
                keyring = windows<FolderKeyringView>().first();
            if (keyring)
                activate(keyring);
            return keyring;
        };
        // The holder's keyring of held keys, as the console opens it.
        auto heldKeys = [&]() -> QTreeWidget* {
            QList<AbstractMainWindow*> lists;
            if (testCase.heldListOpcode == -27) {
                for (DocumentKeysView* list : request<DocumentKeysView>(-27, 1, std::string()))
                    lists << list;
            } else {
                for (FolderKeysView* list : request<FolderKeysView>(-28, 1, std::string()))
                    lists << list;
            }
            // The list shows the keys once their listing came.
            settle();
            return lists.size() == 1 ? lists.first()->findChild<QTreeWidget*>() : nullptr;
        };

        AbstractMainWindow* keyring = openKeyring();
        ASSERT_NE(keyring, nullptr);
        ModalDriver driver(10000);
        ModalAnswer& lend = driver.next();
        for (int page = 0; page < testCase.pagesBeforeUsers; ++page)
            lend.press(QWizard::NextButton);
        // The holder chosen in the picker: the members of the groups lent to the owner.
        lend.run(talvessa::test::settleStep, QStringLiteral("groups listed"))
            .press(QStringLiteral("includeAllPushButton"))
            .run(talvessa::test::settleStep, QStringLiteral("members offered"))
            .run(
                [this](QWidget* wizard) {
                    auto* offered = qobject_cast<QWizard*>(wizard)->currentPage()->findChild<QListWidget*>(
                        QStringLiteral("unselectedUsersListWidget"));
                    ASSERT_EQ(offered->count(), 1);
                    EXPECT_EQ(offered->item(0)->data(UserRecordRole).value<qelt::data::User>().user_id(),
                        m_other.user_id());
                },
                QStringLiteral("the holder is offered"))
            .press(QStringLiteral("addAllPushButton"))
            .press(QWizard::NextButton)
            .press(QWizard::FinishButton);
        action(keyring, "New")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
        ASSERT_EQ(testCase.storedKeys(), 1u);
        EXPECT_EQ(keyring->findChild<QTreeWidget*>()->topLevelItemCount(), 1);

        // The holder has it.
        ASSERT_TRUE(switchTo(OtherName, OtherPassword));
        QTreeWidget* held = heldKeys();
        ASSERT_NE(held, nullptr);
        ASSERT_EQ(held->topLevelItemCount(), 1);
        EXPECT_EQ(held->topLevelItem(0)->text(1), QLatin1String(testCase.item));

        // The owner deletes it from the keyring.
        ASSERT_TRUE(switchTo(UserName, Password));
        keyring = openKeyring();
        ASSERT_NE(keyring, nullptr);
        QTreeWidget* lent = keyring->findChild<QTreeWidget*>();
        ASSERT_EQ(lent->topLevelItemCount(), 1);
        lent->setCurrentItem(lent->topLevelItem(0));
        driver.next().press(QDialogButtonBox::Ok);
        action(keyring, "Delete")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(testCase.storedKeys(), 0u);
        EXPECT_EQ(lent->topLevelItemCount(), 0);

        // The holder no longer has it.
        ASSERT_TRUE(switchTo(OtherName, OtherPassword));
        held = heldKeys();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->topLevelItemCount(), 0);
        ASSERT_TRUE(switchTo(UserName, Password));
    }
}

} // namespace talvessa::test
