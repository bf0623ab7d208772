// The keyring windows through the real bus: their managers open, raise and close them; saving,
// reverting, deleting and the close question; the replies of other windows. The wizards run
// from a keyring are tested in keyringwizardtest.cpp.

#include "keyringfixture.h"
#include "../viewtestsupport.h"

#include "client/view/keys/documentkeyringmanager.h"
#include "network/exchangeflight.h"
#include "network/exchangeline.h"
#include "network/messagedispatcher.h"

#include "support/server/replygate.h"
#include "support/settle.h"
#include "support/waituntil.h"
#include "support/windowsystemclose.h"

#include "selectdocumentkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "tag.h"

#include <QCloseEvent>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>

using namespace keyringtest;

TEST_F(KeyringFixture, ASelectTaggedForTheKeyringOpensItWithTheKeysInReplyOrder)
{
    openDocumentKeyring(5, "Plans");
    DocumentKeyringView* keyring = documentKeyring();
    ASSERT_NE(keyring, nullptr);
    EXPECT_EQ(keyring->getDocumentId(), 5);
    EXPECT_EQ(keyring->windowTitle(), QStringLiteral("Plans Document Keyring [127.0.0.1]"));
    EXPECT_EQ(keyring->parentWidget(), nullptr);
    EXPECT_EQ(keystest::topLevelTexts(tree(keyring)), QStringList({"Stone, Sam", "Baker, Bea", "Moss, Max"}));
    // No geometry stored yet: in the smallest size a window may have, not on top of another window.
    for (const QWidget* other : QApplication::topLevelWidgets())
        EXPECT_TRUE(other == keyring || !other->isVisible() || other->pos() != keyring->pos());
    EXPECT_EQ(keyring->size(), QSize(800, 600));

    // A second request raises the open keyring and leaves its edits.
    changeDocumentKey(0);
    openDocumentKeyring(5, "Plans");
    ASSERT_EQ(windows<DocumentKeyringView>().size(), 1);
    EXPECT_TRUE(keyring->isModified());
    EXPECT_EQ(tree(keyring)->topLevelItemCount(), 3);

    // A document without keys gets an empty keyring.
    openDocumentKeyring(77, "Empty");
    EXPECT_EQ(windows<DocumentKeyringView>().size(), 2);
}

// A keyring opens from the continuation of the browser's select of the object's keys, never from
// a reply to a select heard on the bus, whatever its tag.
TEST_F(KeyringFixture, AReplyOnTheBusOpensNoKeyring)
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_document_id(5);
    request.set_document_key_document_name("Plans");
    for (int tag : {common::tag::Plain, common::tag::KeyList, common::tag::OpenDocument,
             common::tag::DocumentKeys, common::tag::DocumentKeyring}) {
        SCOPED_TRACE(tag);
        send(common::opcode::SelectDocumentKey, tag, request.SerializeAsString());
        EXPECT_TRUE(windows<DocumentKeyringView>().isEmpty());
    }
    qelt::data::SelectFolderKeyRequest folder;
    folder.set_folder_key_folder_id(8);
    folder.set_folder_key_folder_name("Projects");
    send(common::opcode::SelectFolderKey, common::tag::FolderKeyring, folder.SerializeAsString());
    EXPECT_TRUE(windows<FolderKeyringView>().isEmpty());
}

TEST_F(KeyringFixture, AFolderKeyringListsTheHoldersAlphabetically)
{
    openFolderKeyring(8, "Projects");
    FolderKeyringView* keyring = folderKeyring();
    ASSERT_NE(keyring, nullptr);
    EXPECT_EQ(keyring->windowTitle(), QStringLiteral("Projects Folder Keyring [127.0.0.1]"));
    // Byte order: a holder without a last name first, a lower-case name after the capitals.
    EXPECT_EQ(keystest::topLevelTexts(tree(keyring)),
        QStringList({"", "Baker, Bea", "Stone, Sam", "van Dyke, Vera"}));
}

TEST_F(KeyringFixture, MenusAndToolBarOfTheDocumentKeyring)
{
    openDocumentKeyring(5, "Plans");
    DocumentKeyringView* keyring = documentKeyring();
    ASSERT_NE(keyring, nullptr);
    const QList<QAction*> bar = keyring->menuBar()->actions();
    ASSERT_EQ(bar.size(), 5);
    EXPECT_EQ(keystest::visibleTexts(bar[0]->menu()->actions()),
        QStringList({"New...", "|", "Revert", "Revert All", "|", "Save", "Save All", "|", "Close"}));
    EXPECT_EQ(keystest::visibleTexts(bar[1]->menu()->actions()),
        QStringList({"Set Revision...", "Set Active Hours...", "Set Session Duration...",
            "Set Expiration Date...", "Set Passcode...", "|", "Delete"}));
    EXPECT_EQ(keystest::visibleTexts(bar[2]->menu()->actions()),
        QStringList({"View Months", "View Days", "|", "View Permissions"}));
    EXPECT_FALSE(bar[3]->isVisible());
    auto* toolBar = keyring->findChild<QToolBar*>(QStringLiteral("StandardToolBar"));
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(keystest::visibleTexts(toolBar->actions()),
        QStringList({"New...", "|", "Save", "Save All", "|", "Set Revision...", "Set Active Hours...",
            "Set Session Duration...", "Set Expiration Date...", "Set Passcode...", "|", "Delete", "|",
            "View Months", "View Days", "View Permissions"}));
    EXPECT_EQ(action(keyring, "SetRevision")->statusTip(), QStringLiteral("Set Revision."));
    EXPECT_EQ(action(keyring, "Delete")->toolTip(),
        QStringLiteral("Delete Key<p><small>Delete the current selection.</small></p>"));
    EXPECT_TRUE(action(keyring, "ViewDays")->isCheckable());

    openFolderKeyring(8, "Projects");
    FolderKeyringView* folder = folderKeyring();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(keystest::visibleTexts(folder->menuBar()->actions()[1]->menu()->actions()),
        QStringList({"Set Active Hours...", "Set Session Duration...", "Set Expiration Date...",
            "Set Passcode...", "|", "Delete"}));
    EXPECT_EQ(action(folder, "New")->toolTip(),
        QStringLiteral("New Key<p><small>Create a new key for a user.</small></p>"));
}

TEST_F(KeyringFixture, SaveAllSendsEveryDocumentKeyButOnlyTheChangedFolderKeys)
{
    openDocumentKeyring(5, "Plans");
    openFolderKeyring(8, "Projects");
    changeDocumentKey(1);
    QTreeWidget* folderKeys = tree(folderKeyring());
    tick(folderKeys, folderKeys->topLevelItem(2)->child(0)->child(1), 0);
    m_server.clearRequests();

    action(documentKeyring(), "SaveAll")->trigger();
    talvessa::test::settle();
    EXPECT_EQ(receivedCount(common::opcode::UpdateDocumentKey), 3);
    action(folderKeyring(), "SaveAll")->trigger();
    talvessa::test::settle();
    const auto updates = received<qelt::data::UpdateFolderKeyRequest>(common::opcode::UpdateFolderKey);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].folder_key().folder_key_user().user_id(), 21);
    EXPECT_EQ(updates[0].folder_key().folder_key_security_descriptor().permissions(), 1);
    // Acknowledged: nothing is modified any more, on the server the change is stored.
    EXPECT_FALSE(documentKeyring()->isModified());
    EXPECT_FALSE(folderKeyring()->isModified());
    EXPECT_EQ(m_store->documentKeys()[1].document_key_security_descriptor().permissions(), 1 << 6);
}

// A box toggled with Space, on a row the keyboard reached, is a change like a clicked one: Save
// sends the same request and the server stores the same key.
TEST_F(KeyringFixture, AToggledBoxIsSavedWhetherClickedOrToggledWithSpace)
{
    constexpr int Update = 1 << 1;
    constexpr int Monday = 1 << 14;
    constexpr int Sunday = 1 << 13;
    constexpr int January = 1 << 1;
    constexpr int December = 1 << 12;
    constexpr int View = 1 << 0;
    const struct
    {
        const char* name;
        bool folder;
        int row;
        int group; // -1: the key item's Active box
        int child;
        int column;
        int permissions; // the stored permissions after the save
        int active; // and the stored active bits
    } boxes[] = {
        {"document, update", false, 1, 0, 1, 0, View | (1 << 6) | Update, (1 << 20) - 1},
        {"document, monday", false, 2, 1, 0, 0, View | (1 << 6), ((1 << 20) - 1) & ~Monday},
        {"document, active", false, 0, -1, 0, 1, View | (1 << 6), ((1 << 20) - 1) & ~1},
        {"document, january", false, 1, 2, 0, 0, View | (1 << 6), ((1 << 20) - 1) & ~January},
        {"folder, view", true, 2, 0, 0, 0, 1 << 6, (1 << 20) - 1},
        {"folder, active", true, 0, -1, 0, 1, View | (1 << 6), ((1 << 20) - 1) & ~1},
        {"folder, sunday", true, 1, 1, 6, 0, View | (1 << 6), ((1 << 20) - 1) & ~Sunday},
        {"folder, december", true, 2, 2, 11, 0, View | (1 << 6), ((1 << 20) - 1) & ~December},
    };
    // The update each box's save sent, by the way it was toggled.
    std::map<std::string, std::string> sent[2];
    for (const keystest::Toggle how : {keystest::Toggle::Space, keystest::Toggle::Click}) {
        for (const auto& box : boxes) {
            SCOPED_TRACE(std::string(box.name) + ", " + keystest::toggleName(how));
            setDocumentKeys({documentKey(5, user(21, "Stone", "Sam")),
                documentKey(5, user(22, "Baker", "Bea")), documentKey(5, user(23, "Moss", "Max"))});
            setFolderKeys({folderKey(8, user(21, "Stone", "Sam")), folderKey(8, user(22, "Baker", "Bea")),
                folderKey(8, user(24, "van Dyke", "Vera"))});
            if (box.folder)
                openFolderKeyring(8, "Projects");
            else
                openDocumentKeyring(5, "Plans");
            KeyringView* keyring = box.folder ? static_cast<KeyringView*>(folderKeyring())
                                              : static_cast<KeyringView*>(documentKeyring());
            ASSERT_NE(keyring, nullptr);
            QTreeWidget* keys = tree(keyring);
            QTreeWidgetItem* keyItem = keys->topLevelItem(box.row);
            QTreeWidgetItem* item = box.group < 0 ? keyItem : keyItem->child(box.group)->child(box.child);

            keystest::toggle(keys, item, box.column, how);
            EXPECT_TRUE(keyring->isModified());
            // Save acts on the key whose box was toggled, whichever row was current before.
            m_server.clearRequests();
            action(keyring, "Save")->trigger();
            talvessa::test::settle();
            EXPECT_FALSE(keyring->isModified());
            const int update
                = box.folder ? common::opcode::UpdateFolderKey : common::opcode::UpdateDocumentKey;
            ASSERT_EQ(receivedCount(update), 1);
            for (const talvessa::test::ServerRequest& request : m_server.requests()) {
                if (request.majorOpcode == update)
                    sent[how == keystest::Toggle::Click][box.name] = request.payload;
            }

            // The stored terms of the holder of the row.
            const std::string holder = keyItem->text(0).toStdString();
            std::vector<qelt::data::SecurityDescriptor> stored;
            for (const qelt::data::DocumentKey& key : m_store->documentKeys()) {
                if (!box.folder && UserReader(key.document_key_user()).displayNameAlphabetical() == holder)
                    stored.push_back(key.document_key_security_descriptor());
            }
            for (const qelt::data::FolderKey& key : m_store->folderKeys()) {
                if (box.folder && UserReader(key.folder_key_user()).displayNameAlphabetical() == holder)
                    stored.push_back(key.folder_key_security_descriptor());
            }
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(stored[0].permissions(), box.permissions);
            EXPECT_EQ(stored[0].active(), box.active);
            delete keyring;
        }
    }
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.name);
        ASSERT_EQ(sent[0].count(box.name), 1u);
        EXPECT_EQ(sent[0][box.name], sent[1][box.name]);
    }
}

// The owner's other session (a second session on the same store) changes the terms of a key
// while this keyring shows the key as it was listed. A box toggled and saved here sends the key's
// ids and that change alone, and the terms the other session set stay.
TEST_F(KeyringFixture, SavingAKeyKeepsTermsAnotherSessionChangedSinceItWasListed)
{
    constexpr int Bea = 22;
    const auto elsewhere = [this](int opcode, const google::protobuf::Message& request) {
        talvessa::test::ServerRequest sent;
        sent.majorOpcode = opcode;
        sent.minorOpcode = 1;
        sent.payload = request.SerializeAsString();
        sent.decrypted = true;
        const std::optional<ServerReply> reply = m_store->answer(m_owner.user_id(), sent);
        return reply && reply->majorErcode == 1 && reply->minorErcode == 1;
    };
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder key" : "document key");
        qelt::data::SecurityDescriptor terms;
        terms.set_session_duration(3600);
        terms.set_expiration_date("2031-01-01 00:00:00");
        if (folder) {
            openFolderKeyring(8, "Projects");
            qelt::data::UpdateFolderKeyRequest update;
            update.mutable_folder_key()->mutable_folder_key_folder()->set_folder_id(8);
            update.mutable_folder_key()->mutable_folder_key_user()->set_user_id(Bea);
            *update.mutable_folder_key()->mutable_folder_key_security_descriptor() = terms;
            ASSERT_TRUE(elsewhere(common::opcode::UpdateFolderKey, update));
        } else {
            openDocumentKeyring(5, "Plans");
            qelt::data::UpdateDocumentKeyRequest update;
            update.mutable_document_key()->mutable_document_key_document()->set_document_id(5);
            update.mutable_document_key()->mutable_document_key_user()->set_user_id(Bea);
            *update.mutable_document_key()->mutable_document_key_security_descriptor() = terms;
            ASSERT_TRUE(elsewhere(common::opcode::UpdateDocumentKey, update));
        }
        KeyringView* keyring = folder ? static_cast<KeyringView*>(folderKeyring())
                                      : static_cast<KeyringView*>(documentKeyring());
        ASSERT_NE(keyring, nullptr);
        QTreeWidget* keys = tree(keyring);
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; i < keys->topLevelItemCount(); ++i) {
            if (keys->topLevelItem(i)->text(0).startsWith(QStringLiteral("Baker")))
                row = keys->topLevelItem(i);
        }
        ASSERT_NE(row, nullptr);
        tick(keys, row->child(0)->child(0), 0); // View off
        keys->setCurrentItem(row);
        m_server.clearRequests();
        action(keyring, "Save")->trigger();
        talvessa::test::settle();

        qelt::data::SecurityDescriptor sent;
        qelt::data::SecurityDescriptor stored;
        if (folder) {
            const auto updates
                = received<qelt::data::UpdateFolderKeyRequest>(common::opcode::UpdateFolderKey);
            ASSERT_EQ(updates.size(), 1u);
            const qelt::data::FolderKey& key = updates[0].folder_key();
            EXPECT_EQ(key.folder_key_folder().folder_id(), 8);
            EXPECT_FALSE(key.folder_key_folder().has_folder_name());
            EXPECT_EQ(key.folder_key_user().user_id(), Bea);
            EXPECT_FALSE(key.folder_key_user().has_user_last_name());
            sent = key.folder_key_security_descriptor();
            for (const qelt::data::FolderKey& held : m_store->folderKeys()) {
                if (held.folder_key_user().user_id() == Bea)
                    stored = held.folder_key_security_descriptor();
            }
        } else {
            const auto updates
                = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
            ASSERT_EQ(updates.size(), 1u);
            const qelt::data::DocumentKey& key = updates[0].document_key();
            EXPECT_EQ(key.document_key_document().document_id(), 5);
            EXPECT_FALSE(key.document_key_document().has_document_name());
            EXPECT_EQ(key.document_key_user().user_id(), Bea);
            EXPECT_FALSE(key.document_key_user().has_user_last_name());
            sent = key.document_key_security_descriptor();
            for (const qelt::data::DocumentKey& held : m_store->documentKeys()) {
                if (held.document_key_document().document_id() == 5
                    && held.document_key_user().user_id() == Bea)
                    stored = held.document_key_security_descriptor();
            }
        }
        EXPECT_TRUE(sent.has_permissions());
        EXPECT_FALSE(sent.has_session_duration());
        EXPECT_FALSE(sent.has_expiration_date());
        EXPECT_FALSE(sent.has_active());
        EXPECT_EQ(stored.permissions(), 1 << 6);
        EXPECT_EQ(stored.session_duration(), 3600);
        EXPECT_EQ(stored.expiration_date(), "2031-01-01 00:00:00");
        EXPECT_FALSE(keyring->isModified());
        delete keyring;
    }
}

TEST_F(KeyringFixture, SaveActsOnTheKeyOfTheCurrentRowAndNothingWithoutOne)
{
    openDocumentKeyring(5, "Plans");
    openFolderKeyring(8, "Projects");
    // No row is current: a keyring that took the focus while it was listed has made its first
    // key current, and whether it did depends on how soon the listing came.
    talvessa::test::waitForPostedEvents();
    tree(documentKeyring())->setCurrentItem(nullptr);
    tree(folderKeyring())->setCurrentItem(nullptr);
    m_server.clearRequests();
    action(documentKeyring(), "Save")->trigger();
    talvessa::test::settle();
    action(folderKeyring(), "Save")->trigger();
    talvessa::test::settle();
    EXPECT_EQ(m_server.requests().size(), 0u);

    // An unchanged document key is sent as it is; an unchanged folder key is not.
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(2)->child(1)); // the Days row of Max's key
    action(documentKeyring(), "Save")->trigger();
    talvessa::test::settle();
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].document_key().document_key_user().user_id(), 23);
    QTreeWidget* folderKeys = tree(folderKeyring());
    folderKeys->setCurrentItem(folderKeys->topLevelItem(1));
    action(folderKeyring(), "Save")->trigger();
    talvessa::test::settle();
    EXPECT_EQ(receivedCount(common::opcode::UpdateFolderKey), 0);
}

TEST_F(KeyringFixture, RevertRewritesChangedKeysFromTheirStoredCopies)
{
    openDocumentKeyring(5, "Plans");
    changeDocumentKey(0);
    changeDocumentKey(2);
    m_server.clearRequests();
    ASSERT_TRUE(documentKeyring()->isModified());
    action(documentKeyring(), "RevertAll")->trigger();
    talvessa::test::settle();
    EXPECT_FALSE(documentKeyring()->isModified());
    EXPECT_EQ(tree(documentKeyring())->topLevelItem(0)->child(0)->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(m_server.requests().size(), 0u);
}

TEST_F(KeyringFixture, DeleteAsksFirstAndRemovesTheKeyWhenTheServerDid)
{
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(1)->child(2)->child(3));
    m_server.clearRequests();
    {
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Cancel);
        action(documentKeyring(), "Delete")->trigger();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().at(0).text, QStringLiteral("Delete Document Key Confirmation"));
    }
    EXPECT_EQ(receivedCount(common::opcode::DeleteDocumentKey), 0);
    {
        ModalDriver driver;
        driver.next()
            .run([](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->informativeText(), QStringLiteral("Delete document key for Bea Baker?"));
                EXPECT_EQ(
                    static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Cancel));
            })
            .press(QDialogButtonBox::Ok);
        action(documentKeyring(), "Delete")->trigger();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
    }
    const auto deletes = received<qelt::data::DeleteDocumentKeyRequest>(common::opcode::DeleteDocumentKey);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].document_key_document_id(), 5);
    EXPECT_EQ(deletes[0].document_key_user_id(), 22);
    EXPECT_EQ(keystest::topLevelTexts(keys), QStringList({"Stone, Sam", "Moss, Max"}));
}

// Whichever window wrote a key of the keyring's document, and under whatever tag, the keyring
// learns it from the client's news: a key created joins it once, a change shows, a key gone leaves.
TEST_F(KeyringFixture, TheKeyringFollowsWhatTheClientLearnsOfItsKeys)
{
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());

    qelt::data::InsertDocumentKeyRequest insert;
    *insert.mutable_document_key() = documentKey(6, user(30, "Other", "Otto"));
    send(common::opcode::InsertDocumentKey, 1, insert.SerializeAsString());
    talvessa::test::settle();
    EXPECT_EQ(keys->topLevelItemCount(), 3);
    *insert.mutable_document_key() = documentKey(5, user(32, "Tagged", "Tom"));
    send(common::opcode::InsertDocumentKey, -9, insert.SerializeAsString());
    talvessa::test::settle();
    ASSERT_EQ(keys->topLevelItemCount(), 4);
    EXPECT_EQ(keys->topLevelItem(3)->text(0), QStringLiteral("Tagged, Tom"));

    // What an update carried is put over the key, whoever sent it.
    qelt::data::UpdateDocumentKeyRequest update;
    update.mutable_document_key()->mutable_document_key_document()->set_document_id(5);
    update.mutable_document_key()->mutable_document_key_user()->set_user_id(21);
    update.mutable_document_key()->mutable_document_key_security_descriptor()->set_session_duration(3600);
    EXPECT_EQ(keys->topLevelItem(0)->text(5), QString());
    send(common::opcode::UpdateDocumentKey, common::tag::UpdateDocumentKey, update.SerializeAsString());
    talvessa::test::settle();
    EXPECT_EQ(keys->topLevelItem(0)->text(5), QStringLiteral("1 hour"));
    EXPECT_EQ(keys->topLevelItem(0)->text(0), QStringLiteral("Stone, Sam"));

    // A delete for a key whose document is absent names document 0 and is not this keyring's.
    qelt::data::DeleteDocumentKeyRequest remove;
    remove.set_document_key_user_id(23);
    send(common::opcode::DeleteDocumentKey, 1, remove.SerializeAsString());
    talvessa::test::settle();
    EXPECT_EQ(keys->topLevelItemCount(), 4);
    remove.set_document_key_document_id(5);
    send(common::opcode::DeleteDocumentKey, 1, remove.SerializeAsString());
    talvessa::test::settle();
    EXPECT_EQ(keystest::topLevelTexts(keys), QStringList({"Stone, Sam", "Baker, Bea", "Tagged, Tom"}));
}

TEST_F(KeyringFixture, AListedOrAddedKeyIsShownWithTheColumnsFitted)
{
    // More keys than the window shows, the longest name far from the last row.
    std::vector<qelt::data::DocumentKey> keys;
    for (int i = 0; i < 80; ++i) {
        const std::string last = i == 7 ? "Featherstonehaugh-Cholmondeley" : "Holder " + std::to_string(i);
        keys.push_back(documentKey(5, user(100 + i, last, "Ann")));
    }
    setDocumentKeys(keys);
    openDocumentKeyring(5, "Plans");
    ASSERT_NE(documentKeyring(), nullptr);
    QTreeWidget* list = tree(documentKeyring());
    ASSERT_EQ(list->topLevelItemCount(), 80);
    QCoreApplication::processEvents();
    keystest::expectFittedAndShown(list, list->topLevelItem(79));

    // A key created later, with a name wider than all, while the top of the list is shown.
    list->scrollToTop();
    qelt::data::InsertDocumentKeyRequest insert;
    *insert.mutable_document_key() = documentKey(5, user(300, "Wolfeschlegelsteinhausenbergerdorff", "Ann"));
    send(common::opcode::InsertDocumentKey, 1, insert.SerializeAsString());
    ASSERT_EQ(list->topLevelItemCount(), 81);
    QCoreApplication::processEvents();
    keystest::expectFittedAndShown(list, list->topLevelItem(80));
}

// A keyring shows its last key; once its window takes the focus, the first key is current,
// as a tree makes it then, and chosen with it, and the last key is still in view.
TEST_F(KeyringFixture, AKeyringTakingTheFocusMakesItsFirstKeyCurrentAndKeepsTheLastInView)
{
    std::vector<qelt::data::DocumentKey> keys;
    for (int i = 0; i < 80; ++i)
        keys.push_back(documentKey(5, user(100 + i, "Holder " + std::to_string(i), "Ann")));
    setDocumentKeys(keys);
    openDocumentKeyring(5, "Plans");
    ASSERT_NE(documentKeyring(), nullptr);
    QTreeWidget* list = tree(documentKeyring());
    QCoreApplication::processEvents();
    keystest::expectFittedAndShown(list, list->topLevelItem(79));

    QApplication::setActiveWindow(documentKeyring());
    list->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*> {list->topLevelItem(0)});
    keystest::expectFittedAndShown(list, list->topLevelItem(79));
}

TEST_F(KeyringFixture, SavesAndDeletesFindTheKeyOfTheirHolderAmongMany)
{
    std::vector<qelt::data::DocumentKey> keys;
    for (int i = 0; i < 50; ++i)
        keys.push_back(documentKey(5, user(100 + i, "Holder " + std::to_string(i), "Ann")));
    setDocumentKeys(keys);
    openDocumentKeyring(5, "Plans");
    ASSERT_NE(documentKeyring(), nullptr);
    QTreeWidget* list = tree(documentKeyring());

    qelt::data::DeleteDocumentKeyRequest remove;
    remove.set_document_key_document_id(5);
    remove.set_document_key_user_id(120);
    send(common::opcode::DeleteDocumentKey, 1, remove.SerializeAsString());
    ASSERT_EQ(list->topLevelItemCount(), 49);
    EXPECT_EQ(list->topLevelItem(20)->text(0), QStringLiteral("Holder 21, Ann"));

    // Rows that moved up after the delete are still found by their holder.
    for (int userId : {121, 149, 100}) {
        SCOPED_TRACE(userId);
        qelt::data::UpdateDocumentKeyRequest update;
        *update.mutable_document_key() = keys.at(userId - 100);
        update.mutable_document_key()->mutable_document_key_security_descriptor()->set_session_duration(3600);
        send(common::opcode::UpdateDocumentKey, 1, update.SerializeAsString());
        const int row = userId - 100 - (userId > 120 ? 1 : 0);
        EXPECT_EQ(list->topLevelItem(row)->text(5), QStringLiteral("1 hour"));
    }
    int changed = 0;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        changed += list->topLevelItem(row)->text(5).isEmpty() ? 0 : 1;
    EXPECT_EQ(changed, 3);
}

namespace {

// Every key the store holds, as bytes, to see that nothing changed.
std::vector<std::string> storedKeys(const talvessa::test::Store& store)
{
    std::vector<std::string> keys;
    for (const qelt::data::DocumentKey& key : store.documentKeys())
        keys.push_back(key.SerializeAsString());
    for (const qelt::data::FolderKey& key : store.folderKeys())
        keys.push_back(key.SerializeAsString());
    return keys;
}

} // namespace

// A key change the server did not make leaves the keyring as it was, and the keyring that asked
// says so once; one that another window asked for is left to that window.
TEST_F(KeyringFixture, ARefusedKeyChangeLeavesTheKeyringAsItWasAndWarnsOnce)
{
    constexpr int DocumentPagesBeforeUsers = 10;
    constexpr int FolderPagesBeforeUsers = 9;
    // The owner's folder, whose keyring the folder cases open; one case opens the keyring of a
    // folder the server does not hold.
    const int projects = m_store->addFolder(0, "Projects", std::string(), m_owner.user_id());
    constexpr int FolderNotHeld = 8;
    int folderId = projects;
    const struct
    {
        const char* name;
        bool folder;
        std::function<void(QTreeWidget*)> prepare; // what happened before, on the server or here
        std::function<void(ModalDriver&)> answer; // the operation's own dialogs
        std::function<void(QWidget* keyring)> act;
        QString warning; // empty: none
        bool modified; // unsaved changes left afterwards
        bool storeUnchanged = true; // false where the server made the change and the answer was lost
        // The rows of the keys another session deleted meanwhile go, as after a delete here.
        QStringList goneRows = {};
        // The keyring's folder is not held: the keyring says that it was deleted with its keys,
        // and closes.
        bool folderGone = false;
    } cases[] = {
        {"a new key for a holder given one meanwhile", false,
            [this](QTreeWidget*) { m_store->addDocumentKey(documentKey(5, user(31, "Alpha", "Al"))); },
            [](ModalDriver& driver) {
                createKeys(driver.next(), DocumentPagesBeforeUsers, {user(31, "Alpha", "Al")});
            },
            [](QWidget* keyring) {
                action(keyring, "New")->trigger();
                talvessa::test::settle();
            },
            "The server did not create the document key for: Al Alpha.", false},
        {"a new folder key for a folder the server does not have", true, {},
            [](ModalDriver& driver) {
                createKeys(driver.next(), FolderPagesBeforeUsers, {user(31, "Alpha", "Al")});
            },
            [](QWidget* keyring) {
                action(keyring, "New")->trigger();
                talvessa::test::settle();
            },
            "The folder has been deleted with its keys: this keyring can no longer save, create or delete "
            "keys.",
            false, true, {}, true},
        {"a save of keys deleted meanwhile", true,
            [this, &folderId](QTreeWidget* keys) {
                tick(keys, keys->topLevelItem(1)->child(0)->child(1), 0);
                tick(keys, keys->topLevelItem(2)->child(0)->child(1), 0);
                m_store->removeFolderKey(folderId, 22);
                m_store->removeFolderKey(folderId, 21);
            },
            {},
            [](QWidget* keyring) {
                action(keyring, "SaveAll")->trigger();
                talvessa::test::settle();
            },
            // Their rows go: the changes are not said to be kept in the keyring.
            "The folder key of: Bea Baker; Sam Stone was deleted elsewhere: your changes to it could not "
            "be saved.",
            false, true, {"Baker, Bea", "Stone, Sam"}},
        {"a save answered with an error", true,
            [](QTreeWidget* keys) {
                tick(keys, keys->topLevelItem(2)->child(0)->child(1), 0);
                keys->setCurrentItem(keys->topLevelItem(2));
            },
            {},
            [this](QWidget* keyring) {
                m_server.scriptNext(common::opcode::UpdateFolderKey, ServerReply::error(2, 3));
                action(keyring, "Save")->trigger();
                talvessa::test::settle();
            },
            "The server did not save the changes to the folder key of: Sam Stone. The changes are kept in "
            "the keyring.",
            true},
        {"a save whose answer broke off", false,
            [](QTreeWidget* keys) {
                tick(keys, keys->topLevelItem(0)->child(0)->child(1), 0);
                keys->setCurrentItem(keys->topLevelItem(0));
            },
            {},
            [this](QWidget* keyring) {
                m_server.setFault(talvessa::test::Fault::CloseAfterReplyBytes, 80);
                action(keyring, "Save")->trigger();
                talvessa::test::settle();
                m_server.clearFault();
            },
            "The server did not save the changes to the document key of: Sam Stone. The changes are kept in "
            "the keyring.",
            true, false},
        {"a passcode the server did not save", false,
            [](QTreeWidget* keys) { keys->setCurrentItem(keys->topLevelItem(1)); },
            [](ModalDriver& driver) {
                driver.next()
                    .press(QWizard::NextButton)
                    .press(QWizard::NextButton)
                    .press(QWizard::FinishButton);
            },
            [this](QWidget* keyring) {
                m_server.refuseNext(common::opcode::UpdateDocumentKey, common::sqlstate::ForeignKeyViolation);
                action(keyring, "SetPasscode")->trigger();
                talvessa::test::settle();
            },
            "The server did not save the change to the document key of: Bea Baker. The key is left as it "
            "was.",
            false},
        {"a delete the server refused", false,
            [](QTreeWidget* keys) { keys->setCurrentItem(keys->topLevelItem(1)); },
            [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Ok); },
            [this](QWidget* keyring) {
                m_server.refuseNext(common::opcode::DeleteDocumentKey, common::sqlstate::ForeignKeyViolation);
                action(keyring, "Delete")->trigger();
                talvessa::test::settle();
            },
            "The server did not delete the document key of: Bea Baker.", false},
        {"a folder key delete answered with an error", true,
            // A holder without a last name, whom the tree shows without a name.
            [](QTreeWidget* keys) { keys->setCurrentItem(keys->topLevelItem(0)); },
            [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Ok); },
            [this](QWidget* keyring) {
                m_server.scriptNext(common::opcode::DeleteFolderKey, ServerReply::error(30, 0));
                action(keyring, "Delete")->trigger();
                talvessa::test::settle();
            },
            "The server did not delete the folder key of: Nameless.", false},
        {"a key another window asked for", false, {}, {},
            [this](QWidget*) {
                qelt::data::InsertDocumentKeyRequest insert;
                *insert.mutable_document_key() = documentKey(5, user(22, "Baker", "Bea"));
                send(common::opcode::InsertDocumentKey, 1, insert.SerializeAsString());
            },
            QString(), false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        setDocumentKeys({documentKey(5, user(21, "Stone", "Sam")), documentKey(5, user(22, "Baker", "Bea")),
            documentKey(5, user(23, "Moss", "Max")), documentKey(6, user(21, "Stone", "Sam"), "Other")});
        folderId = testCase.folderGone ? FolderNotHeld : projects;
        setFolderKeys({folderKey(folderId, user(21, "Stone", "Sam")),
            folderKey(folderId, user(22, "Baker", "Bea")), folderKey(folderId, user(25, "", "Nameless"))});
        // Another keyring is open as well.
        openDocumentKeyring(6, "Other");
        if (testCase.folder)
            openFolderKeyring(folderId, "Projects");
        else
            openDocumentKeyring(5, "Plans");
        QWidget* keyring = nullptr;
        for (KeyringView* open : windows<KeyringView>()) {
            if (open->windowTitle().startsWith(testCase.folder ? "Projects" : "Plans"))
                keyring = open;
        }
        ASSERT_NE(keyring, nullptr);
        QTreeWidget* keys = tree(keyring);
        if (testCase.prepare)
            testCase.prepare(keys);
        const QStringList shown = keystest::topLevelTexts(keys);
        const std::vector<std::string> stored = storedKeys(*m_store);

        ModalDriver driver(10000);
        if (testCase.answer)
            testCase.answer(driver);
        // The warning, if any, comes after the operation's own dialogs.
        if (!testCase.warning.isEmpty())
            driver.next().press(QDialogButtonBox::Ok);
        const QPointer<QWidget> guard(keyring);
        testCase.act(keyring);
        ASSERT_TRUE(driver.verify());
        QStringList warnings;
        for (const talvessa::test::SeenDialog& seen : driver.seen()) {
            if (seen.icon != QMessageBox::Warning)
                continue;
            warnings << seen.text;
            // A keyring whose folder is gone closes once it said so.
            if (!testCase.folderGone || guard) {
                EXPECT_EQ(seen.window, keyring);
            }
            EXPECT_EQ(seen.title, QStringLiteral("Talvessa Client"));
        }
        EXPECT_EQ(warnings, testCase.warning.isEmpty() ? QStringList() : QStringList {testCase.warning});
        if (testCase.folderGone) {
            EXPECT_TRUE(talvessa::test::waitUntil([&guard] { return !guard || !guard->isVisible(); }));
            EXPECT_EQ(storedKeys(*m_store), stored);
            for (KeyringView* open : windows<KeyringView>())
                delete open;
            continue;
        }
        QStringList left = shown;
        for (const QString& gone : testCase.goneRows)
            left.removeAll(gone);
        talvessa::test::waitUntil([&] { return keystest::topLevelTexts(keys) == left; });
        EXPECT_EQ(keystest::topLevelTexts(keys), left);
        if (testCase.storeUnchanged) {
            EXPECT_EQ(storedKeys(*m_store), stored);
        }
        EXPECT_EQ(static_cast<KeyringView*>(keyring)->isModified(), testCase.modified);
        for (KeyringView* open : windows<KeyringView>())
            delete open;
    }
}

TEST_F(KeyringFixture, AnUpdateCountsOnlyWhenTheServerSavedTheKey)
{
    openDocumentKeyring(5, "Plans");
    changeDocumentKey(0);
    const struct
    {
        const char* name;
        ServerReply reply;
    } refusals[] = {
        {"an error pair", ServerReply::error(2, 3)},
        {"a reply that does not parse", ServerReply::ok("\xff\xff\xff")},
        {"a reply without a return code", ServerReply::ok()},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // The changed key's update gets the reply, the others the store's: Save All's updates go
        // together, each on a connection of its own, and reach the server in any order.
        constexpr int Sam = 21;
        m_server.setHandler(common::opcode::UpdateDocumentKey,
            [this, reply = refusal.reply](const talvessa::test::ServerRequest& request) {
                qelt::data::UpdateDocumentKeyRequest update;
                if (update.ParseFromString(request.payload)
                    && update.document_key().document_key_user().user_id() == Sam)
                    return reply;
                return *m_store->answer(m_owner.user_id(), request);
            });
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        action(documentKeyring(), "SaveAll")->trigger();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().at(0).text,
            QStringLiteral("The server did not save the changes to the document key of: Sam Stone. The "
                           "changes are kept in the keyring."));
        EXPECT_TRUE(documentKeyring()->isModified());
        EXPECT_EQ(m_store->documentKeys()[0].document_key_security_descriptor().permissions(), 1 | (1 << 6));
    }
    // The store's own answer: saved.
    m_server.clearHandlers();
    action(documentKeyring(), "SaveAll")->trigger();
    talvessa::test::settle();
    EXPECT_FALSE(documentKeyring()->isModified());
    EXPECT_EQ(m_store->documentKeys()[0].document_key_security_descriptor().permissions(), 1 << 6);
}

TEST_F(KeyringFixture, ClosingAKeyringWithChangesAsksWhetherToSave)
{
    const struct
    {
        const char* name;
        std::function<void(talvessa::test::ModalAnswer&)> answer;
        bool refuseSaves;
        bool closes;
        int updates;
    } cases[] = {
        {"save", [](auto& answer) { answer.press(QDialogButtonBox::Save); }, false, true, 3},
        {"save refused", [](auto& answer) { answer.press(QDialogButtonBox::Save); }, true, false, 3},
        {"discard", [](auto& answer) { answer.press(QDialogButtonBox::Discard); }, false, true, 0},
        {"cancel", [](auto& answer) { answer.press(QDialogButtonBox::Cancel); }, false, false, 0},
        {"escape", [](auto& answer) { answer.reject(); }, false, false, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (testCase.refuseSaves)
            m_server.setHandler(
                common::opcode::UpdateDocumentKey, [](const auto&) { return ServerReply::error(2, 3); });
        openDocumentKeyring(5, "Plans");
        QPointer<DocumentKeyringView> keyring = documentKeyring();
        ASSERT_NE(keyring, nullptr);
        changeDocumentKey(0);
        m_server.clearRequests();
        ModalDriver driver;
        testCase.answer(driver.next());
        // Refused saves are told once, and the window stays open with its changes.
        if (testCase.refuseSaves)
            driver.next().press(QDialogButtonBox::Ok);
        keyring->close();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().at(0).title, QStringLiteral("Talvessa Client"));
        EXPECT_EQ(driver.seen().at(0).text, QStringLiteral("Do you want to save your changes?"));
        ASSERT_EQ(driver.seen().size(), testCase.refuseSaves ? 2u : 1u);
        if (testCase.refuseSaves) {
            EXPECT_EQ(driver.seen().at(1).icon, QMessageBox::Warning);
        }
        EXPECT_EQ(receivedCount(common::opcode::UpdateDocumentKey), testCase.updates);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(keyring.isNull(), testCase.closes);
        if (keyring)
            delete keyring.data();
    }
}

TEST_F(KeyringFixture, AnUnchangedKeyringClosesWithoutAQuestion)
{
    openDocumentKeyring(5, "Plans");
    QPointer<DocumentKeyringView> keyring = documentKeyring();
    ModalDriver driver;
    action(keyring, "Close")->trigger();
    talvessa::test::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(keyring.isNull());
    EXPECT_TRUE(driver.seen().empty());
}

// Only a delete the server carried out closes the keyring of the document or folder; the
// keyring shows nothing of a refusal, which the window that asked tells.
TEST_F(KeyringFixture, ASuccessfulDeleteOfTheObjectClosesItsKeyring)
{
    const int folder = m_store->addFolder(0, "Projects", std::string(), m_owner.user_id());
    setFolderKeys({folderKey(folder, user(21, "Stone", "Sam")), folderKey(folder, user(22, "Baker", "Bea"))});
    openDocumentKeyring(5, "Plans");
    openDocumentKeyring(6, "Other");
    openFolderKeyring(folder, "Projects");
    ASSERT_EQ(windows<DocumentKeyringView>().size(), 2);
    // No dialog may appear until the close question below.
    auto silence = std::make_unique<ModalDriver>();

    qelt::data::DeleteDocumentRequest deleteDocument;
    deleteDocument.set_document_id(5);
    deleteDocument.set_document_name("Plans");
    const struct
    {
        const char* name;
        ServerReply reply;
    } refusals[] = {
        {"an error pair", ServerReply::error(2, 3)},
        {"a reply without a return code", ServerReply::ok()},
        {"a reply that does not parse", ServerReply::ok("\xff\xff\xff")},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        m_server.scriptNext(common::opcode::DeleteDocument, refusal.reply);
        send(common::opcode::DeleteDocument, 1, deleteDocument.SerializeAsString());
        talvessa::test::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(windows<DocumentKeyringView>().size(), 2);
    }
    m_server.refuseNext(common::opcode::DeleteDocument, common::sqlstate::ForeignKeyViolation);
    send(common::opcode::DeleteDocument, 1, deleteDocument.SerializeAsString());
    talvessa::test::settle();
    EXPECT_EQ(windows<DocumentKeyringView>().size(), 2);
    EXPECT_TRUE(m_store->hasDocument(5));

    send(common::opcode::DeleteDocument, 1, deleteDocument.SerializeAsString());
    talvessa::test::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_store->hasDocument(5));
    ASSERT_EQ(windows<DocumentKeyringView>().size(), 1);
    EXPECT_EQ(windows<DocumentKeyringView>().first()->getDocumentId(), 6);

    // A folder that is not empty is not deleted, and its keyring stays.
    qelt::data::DeleteFolderRequest deleteFolder;
    deleteFolder.set_folder_id(folder);
    deleteFolder.set_folder_name("Projects");
    const int inside
        = m_store->addDocument(folder, "Inside", std::string(), std::string(), m_owner.user_id());
    send(common::opcode::DeleteFolder, 1, deleteFolder.SerializeAsString());
    talvessa::test::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_store->hasFolder(folder));
    ASSERT_NE(folderKeyring(), nullptr);
    ASSERT_TRUE(silence->verify());
    silence.reset();

    // With unsaved changes the keyring says they cannot be saved, its folder gone with the keys,
    // and offers Cancel, the default, which keeps it open with the changes (Escape too), and
    // Discard, which closes it.
    QTreeWidget* folderKeys = tree(folderKeyring());
    tick(folderKeys, folderKeys->topLevelItem(1)->child(0)->child(0), 0);
    {
        qelt::data::DeleteDocumentRequest emptying;
        emptying.set_document_id(inside);
        emptying.set_document_name("Inside");
        send(common::opcode::DeleteDocument, 1, emptying.SerializeAsString());
        talvessa::test::settle();
        ModalDriver driver;
        driver.next()
            .run(
                [](QWidget* dialog) {
                    auto* box = qobject_cast<QMessageBox*>(dialog);
                    ASSERT_TRUE(box);
                    EXPECT_EQ(box->standardButtons(), QMessageBox::Discard | QMessageBox::Cancel);
                    EXPECT_TRUE(box->defaultButton() == box->button(QMessageBox::Cancel));
                    EXPECT_EQ(box->text(),
                        QStringLiteral(
                            "The folder has been deleted with its keys: the changes you made to them "
                            "cannot be saved. Cancel keeps the keyring open; Discard closes it."));
                },
                QStringLiteral("check the question"))
            .reject();
        send(common::opcode::DeleteFolder, 1, deleteFolder.SerializeAsString());
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_store->hasFolder(folder));
    ASSERT_EQ(windows<FolderKeyringView>().size(), 1);
    EXPECT_TRUE(folderKeyring()->isModified());
    {
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Discard);
        folderKeyring()->close();
        ASSERT_TRUE(driver.verify());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windows<FolderKeyringView>().isEmpty());
}

namespace {

using keystest::Fate;

// The field of the reply header that names the operation, and the one that carries its tag.
constexpr std::size_t MajorOpcodeField = 5;
constexpr std::size_t TagField = 6;

struct KeyringAnswer
{
    const char* name;
    const char* action; // Save, Delete or New, on the document keyring of "Plans"
    Fate fate;
    bool stored; // the store holds what the action asked for afterwards
};

void PrintTo(const KeyringAnswer& c, std::ostream* os)
{
    *os << c.name;
}

const KeyringAnswer keyringAnswers[] = {
    {"SaveDone", "Save", Fate::Done, true},
    {"SaveRefused", "Save", Fate::Refused, false},
    {"SaveWithoutReply", "Save", Fate::Unknown, true},
    {"SaveNotSent", "Save", Fate::NotSent, false},
    {"DeleteDone", "Delete", Fate::Done, true},
    {"DeleteRefused", "Delete", Fate::Refused, false},
    {"DeleteWithoutReply", "Delete", Fate::Unknown, true},
    {"DeleteNotSent", "Delete", Fate::NotSent, false},
    {"NewDone", "New", Fate::Done, true},
    {"NewRefused", "New", Fate::Refused, false},
    {"NewWithoutReply", "New", Fate::Unknown, true},
    {"NewNotSent", "New", Fate::NotSent, false},
};

class KeyringAnswerTest : public KeyringFixture, public ::testing::WithParamInterface<KeyringAnswer>
{
};

} // namespace

// Each write of a keyring is judged in its own continuation: what was not done is told once, over
// the keyring, and only what the server did shows as done; a key whose save was not done keeps
// its changes.
TEST_P(KeyringAnswerTest, IsToldOnceOverTheKeyringThatAsked)
{
    const KeyringAnswer& c = GetParam();
    const QString kind = QLatin1String(c.action);
    const int opcode = kind == QLatin1String("Save") ? common::opcode::UpdateDocumentKey
        : kind == QLatin1String("Delete")            ? common::opcode::DeleteDocumentKey
                                                     : common::opcode::InsertDocumentKey;
    openDocumentKeyring(5, "Plans");
    QPointer<DocumentKeyringView> keyring = documentKeyring();
    ASSERT_NE(keyring, nullptr);
    QTreeWidget* keys = tree(keyring);
    if (kind == QLatin1String("Save"))
        changeDocumentKey(0);
    keys->setCurrentItem(keys->topLevelItem(kind == QLatin1String("Save") ? 0 : 1));
    // The fate meets the action's write; a write that cannot go meets it from the start.
    const auto meetFate = [this, &c, opcode] { keystest::meetFate(m_server, opcode, c.fate); };
    ModalDriver driver(10000);
    if (kind == QLatin1String("Delete"))
        driver.next().press(QDialogButtonBox::Ok);
    if (kind == QLatin1String("New")) {
        ModalAnswer& answer = driver.next();
        for (int page = 0; page < 10; ++page)
            answer.press(QWizard::NextButton);
        chooseUsers(answer, {user(31, "Alpha", "Al")}, QStringLiteral("choose the user"))
            .run([&meetFate](QWidget*) { meetFate(); }, QStringLiteral("the fate"))
            .press(QWizard::NextButton)
            .press(QWizard::FinishButton);
    } else {
        meetFate();
    }
    const bool told = c.fate != Fate::Done;
    if (told)
        driver.next().press(QDialogButtonBox::Ok);
    action(keyring, c.action)->trigger();
    talvessa::test::settle();
    keystest::endFate(m_server);
    ASSERT_TRUE(driver.verify());

    QList<talvessa::test::SeenDialog> warnings;
    for (const talvessa::test::SeenDialog& seen : driver.seen()) {
        if (seen.icon == QMessageBox::Warning)
            warnings << seen;
    }
    ASSERT_EQ(warnings.size(), told ? 1 : 0);
    if (told) {
        EXPECT_EQ(warnings[0].window, keyring.data());
    }

    bool stored = false;
    for (const qelt::data::DocumentKey& key : m_store->documentKeys()) {
        if (key.document_key_document().document_id() != 5)
            continue;
        const int holder = key.document_key_user().user_id();
        if (kind == QLatin1String("Save") && holder == 21)
            stored = !(key.document_key_security_descriptor().permissions() & 1);
        if (kind == QLatin1String("New") && holder == 31)
            stored = true;
    }
    if (kind == QLatin1String("Delete")) {
        stored = true;
        for (const qelt::data::DocumentKey& key : m_store->documentKeys())
            stored &= !(
                key.document_key_document().document_id() == 5 && key.document_key_user().user_id() == 22);
    }
    EXPECT_EQ(stored, c.stored);
    ASSERT_FALSE(keyring.isNull());
    // Only a save that was done leaves nothing unsaved: a change nobody knows to be stored stays.
    if (kind == QLatin1String("Save")) {
        EXPECT_EQ(keyring->isModified(), c.fate != Fate::Done);
    }
    if (c.fate == Fate::Done || c.fate == Fate::Refused || c.fate == Fate::NotSent) {
        const QStringList rows = keystest::topLevelTexts(keys);
        EXPECT_EQ(
            rows.contains(QStringLiteral("Baker, Bea")), !(kind == QLatin1String("Delete") && c.stored));
        EXPECT_EQ(rows.contains(QStringLiteral("Alpha, Al")), kind == QLatin1String("New") && c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, KeyringAnswerTest, ::testing::ValuesIn(keyringAnswers),
    [](const ::testing::TestParamInfo<KeyringAnswer>& info) { return info.param.name; });

// A keyring closed while one of its requests is out. A delete's or a new key's answer runs nothing
// and tells nothing, and the keyring makes no further request. A save on its way (its read of the
// key, or its write) is what the close waits for, as in every window that saves: the change is
// stored and the keyring goes once it was, asking nothing.
TEST_F(KeyringFixture, AKeyringClosedWhileItsRequestIsOutHearsNothingMore)
{
    const struct
    {
        const char* name;
        const char* action;
        int opcode; // the request whose reply the server holds while the keyring closes
        int tag;
    } cases[] = {
        {"the read before a save", "Save", common::opcode::SelectDocumentKey, common::tag::Plain},
        {"a save", "Save", common::opcode::UpdateDocumentKey, common::tag::Plain},
        {"a delete", "Delete", common::opcode::DeleteDocumentKey, common::tag::Plain},
        {"a new key", "New", common::opcode::InsertDocumentKey, common::tag::Plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDocumentKeys({documentKey(5, user(21, "Stone", "Sam")), documentKey(5, user(22, "Baker", "Bea"))});
        openDocumentKeyring(5, "Plans");
        QPointer<DocumentKeyringView> keyring = documentKeyring();
        ASSERT_NE(keyring, nullptr);
        QTreeWidget* keys = tree(keyring);
        const bool save = QLatin1String(c.action) == QLatin1String("Save");
        if (save)
            changeDocumentKey(0);
        keys->setCurrentItem(keys->topLevelItem(save ? 0 : 1));
        m_server.clearRequests();
        const auto gate = std::make_shared<talvessa::test::ReplyGate>();
        std::atomic<bool> held {false};
        m_server.setFrameHook([&c, gate, &held](talvessa::test::ReplyFrame& frame) {
            if (frame.header[MajorOpcodeField] == c.opcode && frame.header[TagField] == c.tag) {
                held = true;
                gate->hold();
            }
        });
        ModalDriver driver(10000);
        if (QLatin1String(c.action) == QLatin1String("Delete"))
            driver.next().press(QDialogButtonBox::Ok);
        if (QLatin1String(c.action) == QLatin1String("New"))
            createKeys(driver.next(), 10, {user(31, "Alpha", "Al")});
        action(keyring, c.action)->trigger();
        EXPECT_TRUE(talvessa::test::waitUntil([&held] { return held.load(); }));
        const std::size_t dialogs = driver.seen().size();
        // The save's answer closes the keyring; the others' close it at once.
        EXPECT_EQ(keyring->close(), !save);
        gate->open();
        EXPECT_TRUE(talvessa::test::waitUntil([&keyring] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return keyring.isNull();
        }));
        talvessa::test::settle();
        m_server.setFrameHook({});
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().size(), dialogs) << driver.texts().join(QStringLiteral(" | ")).toStdString();
        // The save, read before it, was written once.
        if (save) {
            EXPECT_EQ(receivedCount(common::opcode::UpdateDocumentKey), 1);
        }
    }
}

// A close the window system asks waits while a save of the keyring is out, until its outcome was
// told. A keyring kept open after its session ended hears nothing more of the save it had out:
// the user's close then asks the one question of an ended session at once, and the keyring goes
// on Discard, rather than waiting for an answer that will not come.
TEST_F(KeyringFixture, AKeyringKeptAfterItsSessionEndedClosesWithoutWaitingForItsSave)
{
    openDocumentKeyring(5, "Plans");
    QPointer<DocumentKeyringView> keyring = documentKeyring();
    ASSERT_NE(keyring, nullptr);
    keyring->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(keyring));
    changeDocumentKey(0);
    tree(keyring)->setCurrentItem(tree(keyring)->topLevelItem(0));
    const auto gate = std::make_shared<talvessa::test::ReplyGate>();
    std::atomic<bool> held {false};
    m_server.setFrameHook([gate, &held](talvessa::test::ReplyFrame& frame) {
        if (frame.header[MajorOpcodeField] == common::opcode::UpdateDocumentKey) {
            held = true;
            gate->hold();
        }
    });
    action(keyring, "Save")->trigger();
    EXPECT_TRUE(talvessa::test::waitUntil([&held] { return held.load(); }));
    ASSERT_TRUE(keyring->leaveEndedSession());
    gate->open();
    talvessa::test::settle();
    m_server.setFrameHook({});

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Discard);
    talvessa::test::closeFromWindowSystem(keyring);
    EXPECT_TRUE(talvessa::test::waitUntil([&keyring] { return !keyring || !keyring->isVisible(); }));
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 1u);
}

// Save All of two keys, cancelled by the user in the waiting dialog: while the first write waits at
// the server, or while the writes wait, unsent, behind a full line to the server (the Cancel gives
// them up, and the job ends at once, with no continuation of its other steps run). Every key it was
// saving is on its way no more: the keys changed again are saved again, both, in every kind of
// keyring.
TEST_F(KeyringFixture, KeysWhoseSaveWasCancelledAreSavedAgain)
{
    const struct
    {
        const char* name;
        bool folder;
        int read; // the read of each key before its write
        int update;
        int saved; // the keys Save All sends: the document keyring sends every key
        bool lineFull; // the Cancel comes while the writes wait in the line, else at the first write
    } cases[] = {
        {"document keys, write at the server", false, common::opcode::SelectDocumentKey,
            common::opcode::UpdateDocumentKey, 3, false},
        {"folder keys, write at the server", true, common::opcode::SelectFolderKey,
            common::opcode::UpdateFolderKey, 2, false},
        {"document keys, writes unsent", false, common::opcode::SelectDocumentKey,
            common::opcode::UpdateDocumentKey, 3, true},
        {"folder keys, writes unsent", true, common::opcode::SelectFolderKey, common::opcode::UpdateFolderKey,
            2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder)
            openFolderKeyring(8, "Projects");
        else
            openDocumentKeyring(5, "Plans");
        QPointer<KeyringView> keyring = c.folder ? static_cast<KeyringView*>(folderKeyring())
                                                 : static_cast<KeyringView*>(documentKeyring());
        ASSERT_NE(keyring, nullptr);
        QTreeWidget* keys = tree(keyring);
        // Ticks one box of each of the first two keys.
        const auto change = [keys](int box) {
            for (int row = 0; row < 2; ++row)
                tick(keys, keys->topLevelItem(row)->child(0)->child(box), 0);
        };
        change(0);
        m_server.clearRequests();

        const auto gate = std::make_shared<talvessa::test::ReplyGate>();
        const auto held = std::make_shared<std::atomic<int>>(0);
        std::unique_ptr<talvessa::test::FullLine> line;
        if (c.lineFull) {
            // The keys' reads are held at the server while the line fills behind them; let go,
            // they lead to writes that wait in the full line.
            m_server.setFrameHook([gate, held, read = c.read](talvessa::test::ReplyFrame& frame) {
                if (frame.header[MajorOpcodeField] == read) {
                    ++*held;
                    gate->hold();
                }
            });
        } else {
            m_server.setRequestHook(
                [gate, held, update = c.update](const talvessa::test::ServerRequest& request) {
                    if (request.majorOpcode == update && *held == 0) {
                        ++*held;
                        gate->hold();
                    }
                });
        }
        const auto holdTheSave = [&](QWidget*) {
            if (!c.lineFull) {
                EXPECT_TRUE(talvessa::test::pollUntil([held] { return *held > 0; }));
                return;
            }
            const auto saves = std::size_t(c.saved);
            EXPECT_TRUE(talvessa::test::pollUntil([held, saves] { return std::size_t(*held) == saves; }));
            line = std::make_unique<talvessa::test::FullLine>(m_server, saves);
            EXPECT_TRUE(line->full());
            gate->open();
            EXPECT_TRUE(talvessa::test::waitUntil([&line, saves] {
                return line->allHeld() && ExchangeFlight::inFlight() == ExchangeLine::m_MaxTogether + saves;
            }));
        };
        {
            ModalDriver driver(10000);
            driver.next().run(holdTheSave, QStringLiteral("hold the save")).press(QStringLiteral("Cancel"));
            action(keyring, "SaveAll")->trigger();
            ASSERT_TRUE(driver.waitForAnswers());
            gate->open();
            line.reset();
            talvessa::test::settle();
            m_server.setRequestHook({});
            m_server.setFrameHook({});
            EXPECT_TRUE(driver.verify()) << driver.texts().join(QStringLiteral(" | ")).toStdString();
        }
        ASSERT_FALSE(keyring.isNull());
        // Behind the full line, the writes were given up before they left.
        if (c.lineFull) {
            EXPECT_EQ(receivedCount(c.update), 0);
        }

        change(1);
        m_server.clearRequests();
        action(keyring, "SaveAll")->trigger();
        talvessa::test::settle();
        EXPECT_EQ(receivedCount(c.update), c.saved);
        EXPECT_FALSE(keyring->isModified());
        delete keyring;
    }
}

namespace keyringtest {

// A keyring of many keys opens with its first keys and takes the rest a slice at a time: what it
// learns meanwhile of keys not in yet holds for them once they are, and it can go at any moment.
class LongKeyringTest : public KeyringFixture
{
protected:
    static constexpr int Holders = 3000;

    void SetUp() override
    {
        KeyringFixture::SetUp();
        for (int i = 0; i < Holders; ++i)
            m_keys.push_back(documentKey(5, user(1000 + i, "Holder " + std::to_string(i), "Ann")));
        setDocumentKeys(m_keys);
    }

    // Opened with the keys, as the document browser opens it once their listing came; returns
    // with keys still to go in.
    QTreeWidget* openWithKeysToCome()
    {
        auto reply = std::make_shared<qelt::data::SelectDocumentKeyReply>();
        for (const qelt::data::DocumentKey& key : m_keys)
            *reply->add_document_key() = key;
        DocumentKeyringManager::openOrRaise(m_component->windowBus(), 5, "Plans", std::move(reply));
        DocumentKeyringView* keyring = documentKeyring();
        return keyring ? tree(keyring) : nullptr;
    }

    // The rows of the holder's key.
    static int rowsOf(const QTreeWidget* keys, const QString& holder)
    {
        return static_cast<int>(keystest::topLevelTexts(keys).count(holder));
    }

    std::vector<qelt::data::DocumentKey> m_keys;
};

TEST_F(LongKeyringTest, TheKeysGoInInTheirOrderAndTheKeyringCanCloseMeanwhile)
{
    QTreeWidget* keys = openWithKeysToCome();
    ASSERT_NE(keys, nullptr);
    EXPECT_GT(keys->topLevelItemCount(), 0) << "the first keys show as the keyring does";
    ASSERT_TRUE(talvessa::test::settle());
    QStringList expected;
    for (int i = 0; i < Holders; ++i)
        expected << QStringLiteral("Holder %1, Ann").arg(i);
    EXPECT_EQ(keystest::topLevelTexts(keys), expected);

    // Opened again and closed before its keys are in: nothing of it runs after.
    documentKeyring()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(documentKeyring(), nullptr);
    QPointer<QTreeWidget> second = openWithKeysToCome();
    ASSERT_NE(second, nullptr);
    bool keyAfterClose = false;
    QObject heard;
    QObject::connect(second->model(), &QAbstractItemModel::rowsInserted, &heard,
        [&keyAfterClose] { keyAfterClose = true; });
    documentKeyring()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(documentKeyring(), nullptr);
    // The keys in are freed over the next turns, with the tree that held them.
    EXPECT_TRUE(talvessa::test::settle());
    EXPECT_TRUE(talvessa::test::waitUntil([&second] { return second.isNull(); }));
    EXPECT_FALSE(keyAfterClose);
}

TEST_F(LongKeyringTest, WhatTheClientLearnsOfAKeyNotInYetHoldsOnceItIs)
{
    const QString last = QStringLiteral("Holder %1, Ann").arg(Holders - 1);
    const struct
    {
        const char* name;
        std::function<void()> learn;
        QString holder;
        int rows;
    } cases[] = {
        {"the last listed key deleted",
            [this] {
                qelt::data::DeleteDocumentKeyRequest remove;
                remove.set_document_key_document_id(5);
                remove.set_document_key_user_id(1000 + Holders - 1);
                send(common::opcode::DeleteDocumentKey, 1, remove.SerializeAsString());
            },
            last, 0},
        {"a key created for a holder listed last",
            [this] {
                qelt::data::InsertDocumentKeyRequest insert;
                *insert.mutable_document_key() = m_keys.back();
                send(common::opcode::InsertDocumentKey, 1, insert.SerializeAsString());
            },
            last, 1},
        {"a key created for a new holder",
            [this] {
                qelt::data::InsertDocumentKeyRequest insert;
                *insert.mutable_document_key() = documentKey(5, user(9000, "Newcomer", "Nina"));
                send(common::opcode::InsertDocumentKey, 1, insert.SerializeAsString());
            },
            QStringLiteral("Newcomer, Nina"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDocumentKeys(m_keys);
        QTreeWidget* keys = openWithKeysToCome();
        ASSERT_NE(keys, nullptr);
        c.learn();
        ASSERT_TRUE(talvessa::test::settle());
        EXPECT_EQ(rowsOf(keys, c.holder), c.rows);
        documentKeyring()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(talvessa::test::settle());
    }
}

} // namespace keyringtest
