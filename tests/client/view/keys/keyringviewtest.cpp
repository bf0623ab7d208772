// The keyring windows through the real bus: their managers open, raise and close them; saving,
// reverting, deleting and the close question; the replies of other windows; and the
// set-property wizards run from a keyring.

#include "keystestsupport.h"

#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/keys/keypropertyvalues.h"
#include "client/view/keys/keytreeitemdata.h"
#include "client/view/keys/documentkeyringpanetreewidget.h"
#include "client/view/keys/folderkeyringpanetreewidget.h"
#include "client/view/keys/pages/selectkeyuserwizardpage.h"

#include "core/proxy/userreader.h"
#include "gui/itemdata.h"
#include "gui/pickers/selectuserswidget.h"

#include "security/cryptographer.h"

#include "support/modaldriver.h"

#include "deletedocumentkeyrequest3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletefolderreply3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "insertfolderkeyrequest3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"
#include "updatefolderkeyrequest3.pb.h"

#include "opcode.h"
#include "sqlstate.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimeEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWizard>

#include <algorithm>
#include <functional>
#include <map>

using keystest::documentKey;
using keystest::folderKey;
using keystest::KeysFixture;
using keystest::user;
using talvessa::test::ModalAnswer;
using talvessa::test::ModalDriver;
using talvessa::test::ServerReply;

namespace {

struct PasscodeWizard;

class KeyringFixture : public KeysFixture
{
protected:
    KeyringFixture()
    {
        setDocumentKeys({documentKey(5, user(21, "Stone", "Sam")), documentKey(5, user(22, "Baker", "Bea")),
            documentKey(5, user(23, "Moss", "Max")), documentKey(6, user(21, "Stone", "Sam"), "Other")});
        setFolderKeys({folderKey(8, user(21, "Stone", "Sam")), folderKey(8, user(24, "van Dyke", "Vera")),
            folderKey(8, user(22, "Baker", "Bea")), folderKey(8, user(25, "", "Nameless"))});
        // The owner's documents, so that keys to them can be created.
        setRevisions(5, {});
        setRevisions(6, {});
    }

    DocumentKeyringView* documentKeyring()
    {
        const QList<DocumentKeyringView*> open = windows<DocumentKeyringView>();
        return open.size() == 1 ? open.first() : nullptr;
    }

    FolderKeyringView* folderKeyring()
    {
        const QList<FolderKeyringView*> open = windows<FolderKeyringView>();
        return open.size() == 1 ? open.first() : nullptr;
    }

    static QTreeWidget* tree(QWidget* window) { return window->findChild<QTreeWidget*>(); }

    static QAction* action(QWidget* window, const char* name)
    {
        return window->findChild<QAction*>(QLatin1String(name));
    }

    // Ticks or unticks a box with a mouse click on it.
    static void tick(QTreeWidget* tree, QTreeWidgetItem* item, int column)
    {
        keystest::toggle(tree, item, column, keystest::Toggle::Click);
    }

    // Unticks View on the key of the row.
    void changeDocumentKey(int row)
    {
        QTreeWidget* keys = tree(documentKeyring());
        tick(keys, keys->topLevelItem(row)->child(0)->child(0), 0);
    }

    // Runs the wizard on the first key of the keyring of document 5, answered as
    // answerPasscodeWizard() answers it; true when every step of the answer ran.
    ::testing::AssertionResult runPasscodeWizard(
        const PasscodeWizard& wizard, const std::function<void(ModalAnswer&)>& onPasscodePage);
};

} // namespace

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

TEST_F(KeyringFixture, SelectsWithOtherTagsOpenNoKeyring)
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_document_id(5);
    for (int tag : {1, -5, -35, -27}) {
        SCOPED_TRACE(tag);
        send(common::opcode::SelectDocumentKey, tag, request.SerializeAsString());
        EXPECT_TRUE(windows<DocumentKeyringView>().isEmpty());
    }
    m_server.setHandler(
        common::opcode::SelectDocumentKey, [](const auto&) { return ServerReply::error(3, 7); });
    openDocumentKeyring(5, "Plans");
    EXPECT_TRUE(windows<DocumentKeyringView>().isEmpty());
    m_server.clearHandlers();

    // A select the server refused lists no keys: no keyring opens empty as if none were given out.
    m_server.refuseNext(common::opcode::SelectDocumentKey, *common::sqlstate::pack("42501"));
    openDocumentKeyring(5, "Plans");
    EXPECT_TRUE(windows<DocumentKeyringView>().isEmpty());
    m_server.refuseNext(common::opcode::SelectFolderKey, *common::sqlstate::pack("42501"));
    openFolderKeyring(8, "Projects");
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
    EXPECT_EQ(receivedCount(common::opcode::UpdateDocumentKey), 3);
    action(folderKeyring(), "SaveAll")->trigger();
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
        {"document, monday", false, 2, 1, 0, 1, View | (1 << 6), ((1 << 20) - 1) & ~Monday},
        {"document, active", false, 0, -1, 0, 1, View | (1 << 6), ((1 << 20) - 1) & ~1},
        {"document, january", false, 1, 2, 0, 1, View | (1 << 6), ((1 << 20) - 1) & ~January},
        {"folder, view", true, 2, 0, 0, 0, 1 << 6, (1 << 20) - 1},
        {"folder, active", true, 0, -1, 0, 1, View | (1 << 6), ((1 << 20) - 1) & ~1},
        {"folder, sunday", true, 1, 1, 6, 1, View | (1 << 6), ((1 << 20) - 1) & ~Sunday},
        {"folder, december", true, 2, 2, 11, 1, View | (1 << 6), ((1 << 20) - 1) & ~December},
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
            keys->setCurrentItem(keyItem);
            m_server.clearRequests();
            action(keyring, "Save")->trigger();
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
    m_server.clearRequests();
    action(documentKeyring(), "Save")->trigger();
    action(folderKeyring(), "Save")->trigger();
    EXPECT_EQ(m_server.requests().size(), 0u);

    // An unchanged document key is sent as it is; an unchanged folder key is not.
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(2)->child(1)); // the Days row of Max's key
    action(documentKeyring(), "Save")->trigger();
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].document_key().document_key_user().user_id(), 23);
    QTreeWidget* folderKeys = tree(folderKeyring());
    folderKeys->setCurrentItem(folderKeys->topLevelItem(1));
    action(folderKeyring(), "Save")->trigger();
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
        ASSERT_TRUE(driver.verify());
    }
    const auto deletes = received<qelt::data::DeleteDocumentKeyRequest>(common::opcode::DeleteDocumentKey);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].document_key_document_id(), 5);
    EXPECT_EQ(deletes[0].document_key_user_id(), 22);
    EXPECT_EQ(keystest::topLevelTexts(keys), QStringList({"Stone, Sam", "Moss, Max"}));
}

TEST_F(KeyringFixture, TheKeyringFollowsTheTagOneRepliesOfItsDocumentWhoeverSentThem)
{
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());

    qelt::data::InsertDocumentKeyRequest insert;
    *insert.mutable_document_key() = documentKey(6, user(30, "Other", "Otto"));
    send(common::opcode::InsertDocumentKey, 1, insert.SerializeAsString());
    *insert.mutable_document_key() = documentKey(5, user(32, "Tagged", "Tom"));
    send(common::opcode::InsertDocumentKey, -9, insert.SerializeAsString());
    EXPECT_EQ(keys->topLevelItemCount(), 3);
    *insert.mutable_document_key() = documentKey(5, user(31, "Newman", "Nina"));
    send(common::opcode::InsertDocumentKey, 1, insert.SerializeAsString());
    ASSERT_EQ(keys->topLevelItemCount(), 4);
    EXPECT_EQ(keys->topLevelItem(3)->text(0), QStringLiteral("Newman, Nina"));

    // The opener's update of a key's new mark (tag -33) is not the keyring's.
    qelt::data::UpdateDocumentKeyRequest update;
    *update.mutable_document_key() = documentKey(5, user(21, "Stone", "Sam"));
    update.mutable_document_key()->mutable_document_key_security_descriptor()->set_session_duration(3600);
    send(common::opcode::UpdateDocumentKey, -33, update.SerializeAsString());
    EXPECT_EQ(keys->topLevelItem(0)->text(5), QString());
    send(common::opcode::UpdateDocumentKey, 1, update.SerializeAsString());
    EXPECT_EQ(keys->topLevelItem(0)->text(5), QStringLiteral("1 hour"));

    // A delete for a key whose document is absent names document 0 and is ignored here.
    qelt::data::DeleteDocumentKeyRequest remove;
    remove.set_document_key_user_id(23);
    send(common::opcode::DeleteDocumentKey, 1, remove.SerializeAsString());
    EXPECT_EQ(keys->topLevelItemCount(), 4);
    remove.set_document_key_document_id(5);
    send(common::opcode::DeleteDocumentKey, 1, remove.SerializeAsString());
    EXPECT_EQ(keystest::topLevelTexts(keys), QStringList({"Stone, Sam", "Baker, Bea", "Newman, Nina"}));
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
// as a tree makes it then, nothing is selected and the last key is still in view.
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
    EXPECT_TRUE(list->selectedItems().isEmpty());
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

// Chooses the users on the user page of a create-key wizard, which is the current page.
ModalAnswer& chooseUsers(
    ModalAnswer& answer, const std::vector<qelt::data::User>& users, const QString& description)
{
    return answer.run(
        [users](QWidget* dialog) {
            auto* page = dialog->findChild<SelectKeyUserWizardPage*>();
            ASSERT_NE(page, nullptr);
            for (const qelt::data::User& user : users)
                page->getSelectUsersWidget()->addUser(user);
            emit page->completeChanged();
        },
        description);
}

// Answers a create-key wizard: Next up to the user page, the users chosen there, Finish.
void createKeys(ModalAnswer& answer, int pagesBeforeUsers, const std::vector<qelt::data::User>& users)
{
    for (int page = 0; page < pagesBeforeUsers; ++page)
        answer.press(QWizard::NextButton);
    chooseUsers(answer, users, QStringLiteral("choose the users"));
    answer.press(QWizard::NextButton).press(QWizard::FinishButton);
}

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
    } cases[] = {
        {"a new key for a holder given one meanwhile", false,
            [this](QTreeWidget*) { m_store->addDocumentKey(documentKey(5, user(31, "Alpha", "Al"))); },
            [](ModalDriver& driver) {
                createKeys(driver.next(), DocumentPagesBeforeUsers, {user(31, "Alpha", "Al")});
            },
            [](QWidget* keyring) { action(keyring, "New")->trigger(); },
            "The server did not create the document key for: Al Alpha.", false},
        {"a new folder key for a folder the server does not have", true, {},
            [](ModalDriver& driver) {
                createKeys(driver.next(), FolderPagesBeforeUsers, {user(31, "Alpha", "Al")});
            },
            [](QWidget* keyring) { action(keyring, "New")->trigger(); },
            "The server did not create the folder key for: Al Alpha.", false},
        {"a save of keys deleted meanwhile", true,
            [this](QTreeWidget* keys) {
                tick(keys, keys->topLevelItem(1)->child(0)->child(1), 0);
                tick(keys, keys->topLevelItem(2)->child(0)->child(1), 0);
                m_store->removeFolderKey(8, 22);
                m_store->removeFolderKey(8, 21);
            },
            {}, [](QWidget* keyring) { action(keyring, "SaveAll")->trigger(); },
            "The server did not save the changes to the folder key of: Bea Baker; Sam Stone. The "
            "changes are kept in the keyring.",
            true},
        {"a save answered with an error", true,
            [](QTreeWidget* keys) {
                tick(keys, keys->topLevelItem(2)->child(0)->child(1), 0);
                keys->setCurrentItem(keys->topLevelItem(2));
            },
            {},
            [this](QWidget* keyring) {
                m_server.scriptNext(common::opcode::UpdateFolderKey, ServerReply::error(2, 3));
                action(keyring, "Save")->trigger();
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
            },
            "The server did not delete the document key of: Bea Baker.", false},
        {"a folder key delete answered with an error", true,
            // A holder without a last name, whom the tree shows without a name.
            [](QTreeWidget* keys) { keys->setCurrentItem(keys->topLevelItem(0)); },
            [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Ok); },
            [this](QWidget* keyring) {
                m_server.scriptNext(common::opcode::DeleteFolderKey, ServerReply::error(30, 0));
                action(keyring, "Delete")->trigger();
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
        setFolderKeys({folderKey(8, user(21, "Stone", "Sam")), folderKey(8, user(22, "Baker", "Bea")),
            folderKey(8, user(25, "", "Nameless"))});
        // Another keyring is open as well.
        openDocumentKeyring(6, "Other");
        if (testCase.folder)
            openFolderKeyring(8, "Projects");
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
        testCase.act(keyring);
        ASSERT_TRUE(driver.verify());
        QStringList warnings;
        for (const talvessa::test::SeenDialog& seen : driver.seen()) {
            if (seen.icon != QMessageBox::Warning)
                continue;
            warnings << seen.text;
            EXPECT_EQ(seen.window, keyring);
            EXPECT_EQ(seen.title, QStringLiteral("Talvessa Client"));
        }
        EXPECT_EQ(warnings, testCase.warning.isEmpty() ? QStringList() : QStringList {testCase.warning});
        EXPECT_EQ(keystest::topLevelTexts(keys), shown);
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
        // The changed key is the first one Save All sends.
        m_server.scriptNext(common::opcode::UpdateDocumentKey, refusal.reply);
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        action(documentKeyring(), "SaveAll")->trigger();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().at(0).text,
            QStringLiteral("The server did not save the changes to the document key of: Sam Stone. The "
                           "changes are kept in the keyring."));
        EXPECT_TRUE(documentKeyring()->isModified());
        EXPECT_EQ(m_store->documentKeys()[0].document_key_security_descriptor().permissions(), 1 | (1 << 6));
    }
    // The store's own answer: saved.
    action(documentKeyring(), "SaveAll")->trigger();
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(windows<DocumentKeyringView>().size(), 2);
    }
    m_server.refuseNext(common::opcode::DeleteDocument, common::sqlstate::ForeignKeyViolation);
    send(common::opcode::DeleteDocument, 1, deleteDocument.SerializeAsString());
    EXPECT_EQ(windows<DocumentKeyringView>().size(), 2);
    EXPECT_TRUE(m_store->hasDocument(5));

    send(common::opcode::DeleteDocument, 1, deleteDocument.SerializeAsString());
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_store->hasFolder(folder));
    ASSERT_NE(folderKeyring(), nullptr);
    ASSERT_TRUE(silence->verify());
    silence.reset();

    // With unsaved changes the keyring says they cannot be saved, its folder gone with the keys,
    // and offers no way to stay: Escape closes it as Discard does.
    QTreeWidget* folderKeys = tree(folderKeyring());
    tick(folderKeys, folderKeys->topLevelItem(1)->child(0)->child(0), 0);
    {
        qelt::data::DeleteDocumentRequest emptying;
        emptying.set_document_id(inside);
        emptying.set_document_name("Inside");
        send(common::opcode::DeleteDocument, 1, emptying.SerializeAsString());
        ModalDriver driver;
        driver.next()
            .run(
                [](QWidget* dialog) {
                    auto* box = qobject_cast<QMessageBox*>(dialog);
                    ASSERT_TRUE(box);
                    EXPECT_EQ(box->standardButtons(), QMessageBox::Discard);
                    EXPECT_EQ(box->text(),
                        QStringLiteral("The folder has been deleted with its keys: the changes you made to them "
                                       "cannot be saved."));
                },
                QStringLiteral("check the question"))
            .reject();
        send(common::opcode::DeleteFolder, 1, deleteFolder.SerializeAsString());
        ASSERT_TRUE(driver.verify());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_store->hasFolder(folder));
    EXPECT_TRUE(windows<FolderKeyringView>().isEmpty());
}

namespace {

// Runs a three-page set-property wizard: Next, the property page's answer, Next, Finish.
void finishWizard(ModalDriver& driver, const std::function<void(QWidget*)>& onPropertyPage = {})
{
    auto& answer = driver.next().press(QWizard::NextButton);
    if (onPropertyPage)
        answer.run(onPropertyPage, QStringLiteral("property page"));
    answer.press(QWizard::NextButton).press(QWizard::FinishButton);
}

} // namespace

// Hours that form no window (equal ends; the page moves a reversed end onto the start) cannot be
// finished: the confirmation page says why and nothing is sent.
TEST_F(KeyringFixture, SetActiveHoursSavesTheHoursOrNothing)
{
    const struct
    {
        const char* name;
        bool restricted;
        QTime from;
        QTime to;
        QString region;
        bool sent;
        const char* storedFrom;
        const char* storedTo;
        const char* storedRegion;
    } cases[] = {
        {"restricted", true, QTime(9, 0), QTime(17, 30), "Europe/Berlin", true, "09:00:00", "17:30:00",
            "Europe/Berlin"},
        {"unrestricted", false, QTime(9, 0), QTime(17, 30), "Europe/Berlin", true, "00:00:00", "00:00:00",
            ""},
        {"equal ends", true, QTime(8, 0), QTime(8, 0), "Europe/Berlin", false, "", "", ""},
        {"an end set before the start", true, QTime(17, 0), QTime(8, 0), "Europe/Berlin", false, "", "", ""},
    };
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        keys->setCurrentItem(keys->topLevelItem(2)->child(0));
        m_server.clearRequests();
        ModalDriver driver;
        auto& answer
            = driver.next()
                  .press(QWizard::NextButton)
                  .run(
                      [&](QWidget* wizard) {
                          auto* radio = wizard->findChild<QRadioButton*>(testCase.restricted
                                  ? QStringLiteral("restrictedHoursRadioButton")
                                  : QStringLiteral("unrestrictedHoursRadioButton"));
                          radio->setChecked(true);
                          wizard->findChild<QComboBox*>(QStringLiteral("regionComboBox"))
                              ->setCurrentText(testCase.region);
                          wizard->findChild<QTimeEdit*>(QStringLiteral("fromTimeEdit"))
                              ->setTime(testCase.from);
                          wizard->findChild<QTimeEdit*>(QStringLiteral("toTimeEdit"))->setTime(testCase.to);
                      },
                      QStringLiteral("property page"))
                  .press(QWizard::NextButton);
        if (testCase.sent) {
            answer.press(QWizard::FinishButton);
        } else {
            answer
                .run(
                    [](QWidget* wizard) {
                        EXPECT_FALSE(
                            qobject_cast<QWizard*>(wizard)->button(QWizard::FinishButton)->isEnabled());
                        auto* page = qobject_cast<QWizard*>(wizard)->currentPage();
                        EXPECT_EQ(page->findChild<QTextEdit*>(QStringLiteral("textEdit"))->toPlainText(),
                            QStringLiteral(
                                "The key that grants Max Moss access to 'Plans' cannot be active "
                                "from 8:00 AM to 8:00 AM: the hours must start before they end. Go "
                                "back and choose other hours, or unrestricted hours."));
                    },
                    QStringLiteral("confirmation page"))
                .press(QWizard::CancelButton);
        }
        action(documentKeyring(), "SetActiveHours")->trigger();
        ASSERT_TRUE(driver.verify());
        const auto updates
            = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
        ASSERT_EQ(updates.size(), testCase.sent ? 1u : 0u);
        if (!testCase.sent) {
            EXPECT_FALSE(documentKeyring()->isModified());
            continue;
        }
        EXPECT_EQ(updates[0].document_key().document_key_user().user_id(), 23);
        const qelt::data::DocumentKey stored = m_store->documentKeys()[2];
        ASSERT_EQ(stored.document_key_user().user_id(), 23);
        const auto& descriptor = stored.document_key_security_descriptor();
        EXPECT_EQ(descriptor.active_from(), testCase.storedFrom);
        EXPECT_EQ(descriptor.active_to(), testCase.storedTo);
        EXPECT_EQ(descriptor.active_region(), testCase.storedRegion);
    }
}

TEST_F(KeyringFixture, SetSessionDurationStoresSeconds)
{
    const struct
    {
        bool restricted;
        int amount;
        int unit;
        int seconds;
    } cases[] = {{false, 60, 1, 0}, {true, 90, 0, 5400}, {true, 2, 1, 7200}, {true, 28800, 1, 28800 * 3600}};
    openFolderKeyring(8, "Projects");
    QTreeWidget* keys = tree(folderKeyring());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.seconds);
        keys->setCurrentItem(keys->topLevelItem(1));
        m_server.clearRequests();
        ModalDriver driver;
        finishWizard(driver, [&](QWidget* wizard) {
            wizard
                ->findChild<QRadioButton*>(testCase.restricted
                        ? QStringLiteral("restrictedDurationRadioButton")
                        : QStringLiteral("unrestrictedDurationRadioButton"))
                ->setChecked(true);
            wizard->findChild<QSpinBox*>(QStringLiteral("durationSpinBox"))->setValue(testCase.amount);
            wizard->findChild<QComboBox*>(QStringLiteral("durationComboBox"))->setCurrentIndex(testCase.unit);
        });
        action(folderKeyring(), "SetSessionDuration")->trigger();
        ASSERT_TRUE(driver.verify());
        const auto updates = received<qelt::data::UpdateFolderKeyRequest>(common::opcode::UpdateFolderKey);
        if (testCase.seconds == 0) {
            // No limit on a key without one changes nothing, so the folder keyring sends nothing.
            EXPECT_TRUE(updates.empty());
            continue;
        }
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(
            updates[0].folder_key().folder_key_security_descriptor().session_duration(), testCase.seconds);
    }
}

TEST_F(KeyringFixture, SetPasscodeStoresAVerifierOfTheEnteredPasscode)
{
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(0));
    ModalDriver driver;
    auto type = [](QWidget* wizard) {
        for (const char* key :
            {"passcode4Button", "passcode2Button", "passcode11Button", "passcode10Button"}) {
            wizard->findChild<QAbstractButton*>(QLatin1String(key))->click();
            QCoreApplication::processEvents();
        }
    };
    driver.next()
        .press(QWizard::NextButton)
        .run([](QWidget* wizard) {
            wizard->findChild<QAbstractButton*>(QStringLiteral("passcodeRadioButton"))->click();
        })
        .run(type, QStringLiteral("first entry"))
        .run(type, QStringLiteral("second entry"))
        .press(QWizard::NextButton)
        .run([](QWidget* wizard) {
            EXPECT_TRUE(qobject_cast<QWizard*>(wizard)->button(QWizard::FinishButton)->isEnabled());
        })
        .press(QWizard::FinishButton);
    action(documentKeyring(), "SetPasscode")->trigger();
    ASSERT_TRUE(driver.verify());
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 1u);
    const std::string verifier = updates[0].document_key().document_key_security_descriptor().password();
    ASSERT_EQ(verifier.size(), 64u);
    const Cryptographer* cryptographer = Cryptographer::instance();
    EXPECT_TRUE(cryptographer->decodePassword(cryptographer->hashPassword("420"), verifier));
    EXPECT_FALSE(cryptographer->decodePassword(cryptographer->hashPassword("421"), verifier));
}

namespace {

// Clicks a radio button where it takes a click: on its indicator, not in the empty width beside
// its text.
void clickRadioButton(QRadioButton* button)
{
    ASSERT_NE(button, nullptr);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect box = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, box.center());
}

// Types the digits on the passcode keypad with mouse clicks, then Enter when asked.
void typePasscode(QWidget* wizard, const QString& digits, bool enter)
{
    auto press = [wizard](int key) {
        auto* button = wizard->findChild<QAbstractButton*>(QStringLiteral("passcode%1Button").arg(key));
        ASSERT_TRUE(button && button->isVisible()) << key;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    for (const QChar digit : digits)
        press(digit == QLatin1Char('0') ? 11 : digit.digitValue());
    if (enter)
        press(10);
}

// The passcode page as the owner sees it after a confirmed passcode: his choice and the prompt.
void expectConfirmedPasscode(QWidget* wizard)
{
    QCoreApplication::processEvents();
    EXPECT_TRUE(wizard->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton"))->isChecked());
    EXPECT_EQ(wizard->findChild<QLabel*>(QStringLiteral("promptLabel"))->text(),
        QStringLiteral("A passcode has been successfully validated and associated with the key."));
    EXPECT_FALSE(wizard->findChild<QLineEdit*>(QStringLiteral("passcodeLineEdit"))->isVisible());
    auto* dialog = qobject_cast<QWizard*>(wizard);
    EXPECT_TRUE(dialog->field(QStringLiteral("passcodeIsValid")).toBool());
    EXPECT_FALSE(dialog->field(QStringLiteral("noPasscode")).toBool());
}

// A wizard that sets a key's passcode from the document keyring: a new key's, whose holder is
// chosen after the passcode, or Set Passcode's.
struct PasscodeWizard
{
    const char* name;
    const char* action;
    int pagesBeforePasscode;
    int pagesAfterPasscode; // up to the last page
    bool createsKey;
    int holder; // the user id of the key that gets the passcode
};

const PasscodeWizard passcodeWizards[] = {
    {"a new key", "New", 9, 2, true, 31},
    {"a passcode set on a key", "SetPasscode", 1, 1, false, 21},
};

// Next up to the passcode page, where onPasscodePage answers and leaves the page; a new key goes
// to Al Alpha; then Next up to the last page, and Finish.
void answerPasscodeWizard(ModalAnswer& answer, const PasscodeWizard& wizard,
    const std::function<void(ModalAnswer&)>& onPasscodePage)
{
    for (int page = 0; page < wizard.pagesBeforePasscode; ++page)
        answer.press(QWizard::NextButton);
    onPasscodePage(answer);
    if (wizard.createsKey)
        chooseUsers(answer, {user(31, "Alpha", "Al")}, QStringLiteral("choose the holder"));
    for (int page = 1; page < wizard.pagesAfterPasscode; ++page)
        answer.press(QWizard::NextButton);
    answer.press(QWizard::FinishButton);
}

::testing::AssertionResult KeyringFixture::runPasscodeWizard(
    const PasscodeWizard& wizard, const std::function<void(ModalAnswer&)>& onPasscodePage)
{
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(0));
    ModalDriver driver(10000);
    answerPasscodeWizard(driver.next(), wizard, onPasscodePage);
    action(documentKeyring(), wizard.action)->trigger();
    return driver.verify();
}

// The passcode verifier of the holder's key as the store holds it; "(no key)" without one.
std::string storedVerifier(const talvessa::test::Store& store, int holder)
{
    std::string verifier = "(no key)";
    for (const qelt::data::DocumentKey& key : store.documentKeys()) {
        if (key.document_key_user().user_id() == holder)
            verifier = key.document_key_security_descriptor().password();
    }
    return verifier;
}

} // namespace

// The passcode typed twice is the one the key gets when Next, not Enter, confirms the second
// entry, and going back over the page and forward again keeps it.
TEST_F(KeyringFixture, ThePasscodeTypedTwiceIsTheOneTheKeyGets)
{
    for (const PasscodeWizard& testCase : passcodeWizards) {
        SCOPED_TRACE(testCase.name);
        setDocumentKeys({documentKey(5, user(21, "Stone", "Sam"))});
        ASSERT_TRUE(runPasscodeWizard(testCase, [](ModalAnswer& answer) {
            answer
                .run(
                    [](QWidget* wizard) {
                        clickRadioButton(wizard->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton")));
                        QCoreApplication::processEvents();
                        typePasscode(wizard, QStringLiteral("420"), true);
                        // The second entry is not confirmed with Enter: Next does it.
                        typePasscode(wizard, QStringLiteral("420"), false);
                    },
                    QStringLiteral("type the passcode twice"))
                .press(QWizard::NextButton)
                .press(QWizard::BackButton)
                .run(expectConfirmedPasscode, QStringLiteral("back on the passcode page"))
                .press(QWizard::BackButton)
                .press(QWizard::NextButton)
                .run(expectConfirmedPasscode, QStringLiteral("forward again onto the passcode page"))
                .press(QWizard::NextButton);
        }));

        const std::string verifier = storedVerifier(*m_store, testCase.holder);
        ASSERT_EQ(verifier.size(), 64u);
        const Cryptographer* cryptographer = Cryptographer::instance();
        EXPECT_TRUE(cryptographer->decodePassword(cryptographer->hashPassword("420"), verifier));
        EXPECT_FALSE(documentKeyring()->isModified());
        delete documentKeyring();
    }
}

namespace {

// Presses the mouse on a radio button's indicator and lets it go away from the button: Qt takes
// that as no click, so the button keeps its checked state.
void pressRadioButtonAndReleaseOffIt(QRadioButton* button)
{
    ASSERT_NE(button, nullptr);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect box = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    const QPoint away(-40, button->height() + 40);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, box.center());
    QTest::mouseMove(button, away);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, away);
    QCoreApplication::processEvents();
}

// Types on the keyboard where the wizard has its focus; '\r' is Return.
void typeOnKeyboard(QWidget* wizard, const char* text)
{
    for (const char* c = text; *c; ++c) {
        QCoreApplication::processEvents();
        QWidget* focus = wizard->focusWidget() ? wizard->focusWidget() : wizard;
        if (*c == '\r')
            QTest::keyClick(focus, Qt::Key_Return);
        else
            QTest::keyClick(focus, *c);
    }
    // The page's state machine moves through the event loop, a step at a time.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

bool keypadShown(QWidget* wizard)
{
    return wizard->findChild<QLineEdit*>(QStringLiteral("passcodeLineEdit"))->isVisible()
        && wizard->findChild<QAbstractButton*>(QStringLiteral("passcode10Button"))->isVisible();
}

} // namespace

// The passcode page does what its radio buttons show, however the mouse went, and takes the
// passcode from the keyboard as from the keypad; the key, new or changed, gets what the page
// shows.
TEST_F(KeyringFixture, ThePasscodePageFollowsItsChoiceAndTheKeyboard)
{
    const struct
    {
        const char* name;
        std::function<void(QWidget*)> onPasscodePage;
        const char* passcode; // the key's passcode afterwards; empty for none
    } choices[] = {
        {"typed on the keyboard",
            [](QWidget* wizard) {
                // The choice by the arrow keys, the passcode by the digit keys, each entry ended
                // by Return, which does not leave the page.
                auto* none = wizard->findChild<QRadioButton*>(QStringLiteral("noPasscodeRadioButton"));
                none->setFocus();
                QTest::keyClick(none, Qt::Key_Down);
                QCoreApplication::processEvents();
                EXPECT_TRUE(
                    wizard->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton"))->isChecked());
                typeOnKeyboard(wizard, "2x4 68\r");
                EXPECT_EQ(wizard->findChild<QLabel*>(QStringLiteral("promptLabel"))->text(),
                    QStringLiteral("Please re-enter the passcode."));
                typeOnKeyboard(wizard, "2468\r");
                expectConfirmedPasscode(wizard);
            },
            "2468"},
        {"keypad and keyboard mixed",
            [](QWidget* wizard) {
                clickRadioButton(wizard->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton")));
                QCoreApplication::processEvents();
                typePasscode(wizard, QStringLiteral("13"), false);
                typeOnKeyboard(wizard, "57\r");
                typeOnKeyboard(wizard, "13");
                typePasscode(wizard, QStringLiteral("57"), true);
                expectConfirmedPasscode(wizard);
            },
            "1357"},
        {"a press on I want a passcode released off it",
            [](QWidget* wizard) {
                pressRadioButtonAndReleaseOffIt(
                    wizard->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton")));
                EXPECT_TRUE(
                    wizard->findChild<QRadioButton*>(QStringLiteral("noPasscodeRadioButton"))->isChecked());
                EXPECT_FALSE(keypadShown(wizard));
                // Had the keypad come up, the owner would have typed a passcode on it.
                if (keypadShown(wizard)) {
                    typePasscode(wizard, QStringLiteral("99"), true);
                    typePasscode(wizard, QStringLiteral("99"), true);
                }
            },
            ""},
        {"a press on I do not want a passcode released off it",
            [](QWidget* wizard) {
                clickRadioButton(wizard->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton")));
                QCoreApplication::processEvents();
                typePasscode(wizard, QStringLiteral("802"), true);
                typePasscode(wizard, QStringLiteral("802"), true);
                pressRadioButtonAndReleaseOffIt(
                    wizard->findChild<QRadioButton*>(QStringLiteral("noPasscodeRadioButton")));
                expectConfirmedPasscode(wizard);
            },
            "802"},
    };
    for (const auto& choice : choices) {
        for (const PasscodeWizard& testCase : passcodeWizards) {
            SCOPED_TRACE(std::string(choice.name) + ", " + testCase.name);
            qelt::data::DocumentKey held = documentKey(5, user(21, "Stone", "Sam"));
            // A key that had a passcode before, so that one set to none is seen to be cleared.
            held.mutable_document_key_security_descriptor()->set_password(
                keypropertyvalues::passcodeVerifier(QStringLiteral("111")));
            setDocumentKeys({held});
            ASSERT_TRUE(runPasscodeWizard(testCase, [&choice](ModalAnswer& answer) {
                answer.run(choice.onPasscodePage, QStringLiteral("the passcode page")).press(QWizard::NextButton);
            }));

            const std::string verifier = storedVerifier(*m_store, testCase.holder);
            const Cryptographer* cryptographer = Cryptographer::instance();
            if (*choice.passcode == '\0') {
                // Set Passcode with the choice left at none clears the passcode.
                EXPECT_EQ(verifier, "");
            } else {
                ASSERT_EQ(verifier.size(), 64u);
                EXPECT_TRUE(
                    cryptographer->decodePassword(cryptographer->hashPassword(choice.passcode), verifier));
            }
            EXPECT_FALSE(documentKeyring()->isModified());
            delete documentKeyring();
        }
    }
}

namespace {

// Types a time into an hour field as a user does: a click on its hours, then the digits.
void typeTime(QWidget* page, const char* field, const char* digits)
{
    auto* edit = page->findChild<QTimeEdit*>(QLatin1String(field));
    ASSERT_TRUE(edit && edit->isVisible()) << field;
    auto* text = edit->findChild<QLineEdit*>();
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(3, text->height() / 2));
    QCoreApplication::processEvents();
    // The keys go where the keyboard is: the time edit, which edits its text section by section.
    QTest::keyClicks(edit, QLatin1String(digits));
    QCoreApplication::processEvents();
}

QString confirmationText(QWidget* wizard)
{
    return qobject_cast<QWizard*>(wizard)
        ->currentPage()
        ->findChild<QTextEdit*>(QStringLiteral("textEdit"))
        ->toPlainText();
}

} // namespace

// Restricted hours that form no window (equal ends, an end at midnight, an overnight window that
// the page turns into equal ends) keep Finish disabled in the create-key wizards, with the
// sentence Set Active Hours has for them; hours typed into the fields are taken, and the summary
// names their zone.
TEST_F(KeyringFixture, ANewKeyGetsTheHoursTypedOrNoneAtAll)
{
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
        const char* sentence; // in the summary; hours that form no window when it begins "cannot"
        const char* storedFrom;
        const char* storedTo;
    } cases[] = {
        {"equal ends", "0800", "0800",
            "cannot be active from 8:00 AM to 8:00 AM: the hours must start before they end.", nullptr,
            nullptr},
        {"an end at midnight", "0900", "0000", "cannot be active from 12:00 AM to 12:00 AM", nullptr,
            nullptr},
        {"an overnight window", "2200", "0600", "cannot be active from ", nullptr, nullptr},
        {"a window", "0930", "1745",
            "will be active during the time interval from 9:30 AM to 5:45 PM in the time zone Europe/Berlin.",
            "09:30:00", "17:45:00"},
    };
    const struct
    {
        const char* name;
        bool folder;
        int pagesBeforeHours;
    } wizards[] = {{"document key", false, 6}, {"folder key", true, 5}};
    // The owner's folder, so that keys to it can be created.
    const int folder = m_store->addFolder(0, "Projects", std::string(), m_owner.user_id());
    for (const auto& kind : wizards) {
        for (const auto& testCase : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + testCase.name);
            if (kind.folder)
                openFolderKeyring(folder, "Projects");
            else
                openDocumentKeyring(5, "Plans");
            KeyringView* keyring = kind.folder ? static_cast<KeyringView*>(folderKeyring())
                                               : static_cast<KeyringView*>(documentKeyring());
            ASSERT_NE(keyring, nullptr);
            m_server.clearRequests();
            const bool window = testCase.storedFrom != nullptr;

            ModalDriver driver(10000);
            auto& answer = driver.next();
            for (int page = 0; page < kind.pagesBeforeHours; ++page)
                answer.press(QWizard::NextButton);
            answer.run(
                [&testCase](QWidget* wizard) {
                    QWidget* page = qobject_cast<QWizard*>(wizard)->currentPage();
                    clickRadioButton(
                        page->findChild<QRadioButton*>(QStringLiteral("restrictedHoursRadioButton")));
                    page->findChild<QComboBox*>(QStringLiteral("regionComboBox"))
                        ->setCurrentText(QStringLiteral("Europe/Berlin"));
                    typeTime(page, "fromTimeEdit", testCase.from);
                    typeTime(page, "toTimeEdit", testCase.to);
                },
                QStringLiteral("type the hours"));
            for (int page = 0; page < 4; ++page)
                answer.press(QWizard::NextButton);
            chooseUsers(answer, {user(31, "Alpha", "Al")}, QStringLiteral("choose the holder"));
            answer.press(QWizard::NextButton)
                .run(
                    [&testCase, window](QWidget* wizard) {
                        EXPECT_EQ(qobject_cast<QWizard*>(wizard)->button(QWizard::FinishButton)->isEnabled(),
                            window);
                        const QString text = confirmationText(wizard);
                        EXPECT_TRUE(text.contains(QLatin1String(testCase.sentence))) << text.toStdString();
                    },
                    QStringLiteral("confirmation page"));
            if (window)
                answer.press(QWizard::FinishButton);
            else
                answer.press(QWizard::CancelButton);
            action(keyring, "New")->trigger();
            ASSERT_TRUE(driver.verify());

            const int insert
                = kind.folder ? common::opcode::InsertFolderKey : common::opcode::InsertDocumentKey;
            ASSERT_EQ(receivedCount(insert), window ? 1 : 0);
            if (window) {
                const qelt::data::SecurityDescriptor descriptor = kind.folder
                    ? received<qelt::data::InsertFolderKeyRequest>(insert)[0]
                          .folder_key()
                          .folder_key_security_descriptor()
                    : received<qelt::data::InsertDocumentKeyRequest>(insert)[0]
                          .document_key()
                          .document_key_security_descriptor();
                EXPECT_EQ(descriptor.active_from(), testCase.storedFrom);
                EXPECT_EQ(descriptor.active_to(), testCase.storedTo);
                EXPECT_EQ(descriptor.active_region(), "Europe/Berlin");
            }
            delete keyring;
        }
    }
}

// Set Active Hours and Set Session Duration open on what the key has now, and finished at once
// they keep it.
TEST_F(KeyringFixture, SetHoursAndSessionDurationStartFromTheKey)
{
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
        const char* region;
        int seconds;
        bool restrictedHours; // as the hours page opens
        QTime pageFrom;
        QTime pageTo;
        const char* hoursSentence;
        bool restrictedDuration; // as the duration page opens
        int amount;
        int unit;
        const char* durationSentence;
    } cases[] = {
        {"hours in Sydney, 90 minutes", "09:00:00", "17:30:00", "Australia/Sydney", 5400, true, QTime(9, 0),
            QTime(17, 30),
            "The key that grants Sam Stone access to 'Plans' will be active from 9:00 AM to 5:30 PM in the "
            "time zone Australia/Sydney.",
            true, 90, 0, "will be set to 90 minutes."},
        {"hours in Kathmandu, 2 hours", "00:15:00", "23:45:00", "Asia/Kathmandu", 7200, true, QTime(0, 15),
            QTime(23, 45),
            "The key that grants Sam Stone access to 'Plans' will be active from 12:15 AM to 11:45 PM in the "
            "time zone Asia/Kathmandu.",
            true, 2, 1, "will be set to 2 hours."},
        {"no hours, no limit", "00:00:00", "00:00:00", "", 0, false, QTime(8, 0), QTime(17, 0),
            "The key that grants Sam Stone access to 'Plans' will not have restricted hours.", false, 60, 0,
            "will not be set."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        qelt::data::DocumentKey held = documentKey(5, user(21, "Stone", "Sam"));
        auto* descriptor = held.mutable_document_key_security_descriptor();
        descriptor->set_active_from(testCase.from);
        descriptor->set_active_to(testCase.to);
        descriptor->set_active_region(testCase.region);
        descriptor->set_session_duration(testCase.seconds);
        setDocumentKeys({held});
        openDocumentKeyring(5, "Plans");
        QTreeWidget* keys = tree(documentKeyring());
        keys->setCurrentItem(keys->topLevelItem(0));
        m_server.clearRequests();

        {
            ModalDriver driver;
            driver.next()
                .press(QWizard::NextButton)
                .run(
                    [&testCase](QWidget* wizard) {
                        auto* restricted
                            = wizard->findChild<QRadioButton*>(QStringLiteral("restrictedHoursRadioButton"));
                        EXPECT_EQ(restricted->isChecked(), testCase.restrictedHours);
                        EXPECT_EQ(wizard->findChild<QTimeEdit*>(QStringLiteral("fromTimeEdit"))->isVisible(),
                            testCase.restrictedHours);
                        if (testCase.restrictedHours) {
                            EXPECT_EQ(wizard->findChild<QTimeEdit*>(QStringLiteral("fromTimeEdit"))->time(),
                                testCase.pageFrom);
                            EXPECT_EQ(wizard->findChild<QTimeEdit*>(QStringLiteral("toTimeEdit"))->time(),
                                testCase.pageTo);
                            EXPECT_EQ(wizard->findChild<QComboBox*>(QStringLiteral("regionComboBox"))
                                          ->currentText(),
                                QLatin1String(testCase.region));
                        }
                    },
                    QStringLiteral("hours page"))
                .press(QWizard::NextButton)
                .run(
                    [&testCase](QWidget* wizard) {
                        EXPECT_EQ(confirmationText(wizard), QLatin1String(testCase.hoursSentence));
                    },
                    QStringLiteral("hours confirmation"))
                .press(QWizard::FinishButton);
            action(documentKeyring(), "SetActiveHours")->trigger();
            ASSERT_TRUE(driver.verify());
        }

        ModalDriver durationDriver;
        durationDriver.next()
            .press(QWizard::NextButton)
            .run(
                [&testCase](QWidget* wizard) {
                    EXPECT_EQ(
                        wizard->findChild<QRadioButton*>(QStringLiteral("restrictedDurationRadioButton"))
                            ->isChecked(),
                        testCase.restrictedDuration);
                    EXPECT_EQ(wizard->findChild<QSpinBox*>(QStringLiteral("durationSpinBox"))->value(),
                        testCase.amount);
                    EXPECT_EQ(
                        wizard->findChild<QComboBox*>(QStringLiteral("durationComboBox"))->currentIndex(),
                        testCase.unit);
                },
                QStringLiteral("duration page"))
            .press(QWizard::NextButton)
            .run(
                [&testCase](QWidget* wizard) {
                    const QString text = confirmationText(wizard);
                    EXPECT_TRUE(text.contains(QLatin1String(testCase.durationSentence)))
                        << text.toStdString();
                },
                QStringLiteral("duration confirmation"))
            .press(QWizard::FinishButton);
        action(documentKeyring(), "SetSessionDuration")->trigger();
        ASSERT_TRUE(durationDriver.verify());

        // The key is as it was.
        ASSERT_EQ(m_store->documentKeys().size(), 1u);
        const qelt::data::SecurityDescriptor stored
            = m_store->documentKeys()[0].document_key_security_descriptor();
        EXPECT_EQ(stored.active_from(), testCase.from);
        EXPECT_EQ(stored.active_to(), testCase.to);
        EXPECT_EQ(stored.active_region(), testCase.region);
        EXPECT_EQ(stored.session_duration(), testCase.seconds);
        delete documentKeyring();
    }
}

// Names of holders and objects are text: a name that looks like markup is shown as typed in every
// sentence of the key wizards and in the delete question, never rendered.
TEST_F(KeyringFixture, NamesInTheKeyWizardsAreShownAsTyped)
{
    const qelt::data::User holder = user(26, "<b>Bold</b>", "Ann & Co");
    const QString holderName = QStringLiteral("Ann & Co <b>Bold</b>");
    const QString object = QStringLiteral("'<i>Plans</i>'");
    setDocumentKeys({documentKey(5, holder)});
    openDocumentKeyring(5, "<i>Plans</i>");
    ASSERT_NE(documentKeyring(), nullptr);
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(0));

    // The text of the wizard's current page, as shown; a page without one adds nothing.
    QStringList shown;
    auto capture = [&shown](QWidget* wizard) {
        if (auto* text = qobject_cast<QWizard*>(wizard)->currentPage()->findChild<QTextEdit*>())
            shown << text->toPlainText();
    };
    const struct
    {
        const char* action;
        int pagesToSentence; // Next presses from the first page to the last page with a sentence
        QStringList expected; // each in one of the texts shown
    } cases[] = {
        {"SetActiveHours", 2,
            {holderName + QStringLiteral(" will have access to ") + object,
                QStringLiteral("grants ") + holderName + QStringLiteral(" access to ") + object}},
        {"SetSessionDuration", 2,
            {QStringLiteral("grants ") + holderName + QStringLiteral(" access to ") + object}},
        {"SetExpirationDate", 0,
            {QStringLiteral("grants ") + holderName + QStringLiteral(" access to ") + object}},
        {"SetPasscode", 2, {QStringLiteral("grants ") + holderName + QStringLiteral(" access to ") + object}},
        {"SetRevision", 0, {QStringLiteral("created for the user (") + holderName + QStringLiteral(")")}},
        // The holders listed by the summary of a new key.
        {"New", 11, {QStringLiteral("<b>Bold</b>, Ann & Co")}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.action);
        shown.clear();
        ModalDriver driver(10000);
        auto& answer = driver.next().run(capture, QStringLiteral("first page"));
        for (int page = 0; page < testCase.pagesToSentence; ++page) {
            if (page == 10)
                chooseUsers(answer, {holder}, QStringLiteral("choose the holder"));
            answer.press(QWizard::NextButton);
        }
        answer.run(capture, QStringLiteral("last page")).press(QWizard::CancelButton);
        action(documentKeyring(), testCase.action)->trigger();
        ASSERT_TRUE(driver.verify());
        for (const QString& expected : testCase.expected) {
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                [&expected](const QString& text) { return text.contains(expected); }))
                << expected.toStdString() << " in " << shown.join(QStringLiteral(" | ")).toStdString();
        }
    }

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Cancel);
    action(documentKeyring(), "Delete")->trigger();
    ASSERT_TRUE(driver.verify());
    EXPECT_TRUE(driver.seen().at(0).shownTexts.contains(
        QStringLiteral("Delete document key for ") + holderName + QStringLiteral("?")))
        << driver.seen().at(0).shownTexts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(m_store->documentKeys().size(), 1u);
}

// The picker of a new key offers the members of the owner's groups who hold no key to the object
// yet, and the wizard goes on only once at least one of them is chosen.
TEST_F(KeyringFixture, TheUserPageOffersOnlyUsersWithoutAKeyAndNeedsOne)
{
    const int staff = m_store->addGroup("Staff").group_id();
    m_store->addGroupKey(staff, m_owner.user_id());
    m_store->setUserGroup(m_owner.user_id(), staff);
    for (const qelt::data::User& member :
        {user(21, "Stone", "Sam"), user(22, "Baker", "Bea"), user(31, "Alpha", "Al")}) {
        m_store->addUser(member.user_id(), member.user_first_name(), "", member.user_last_name());
        m_store->setUserGroup(member.user_id(), staff);
    }
    const int folder = m_store->addFolder(0, "Projects", std::string(), m_owner.user_id());
    setFolderKeys({folderKey(folder, user(21, "Stone", "Sam")), folderKey(folder, user(22, "Baker", "Bea"))});

    const struct
    {
        const char* name;
        bool folder;
        int pagesBeforeUsers;
    } cases[] = {
        {"document", false, 10},
        {"folder", true, 9},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        KeyringView* keyring = nullptr;
        if (testCase.folder) {
            openFolderKeyring(folder, "Projects");
            keyring = folderKeyring();
        } else {
            openDocumentKeyring(5, "Plans");
            keyring = documentKeyring();
        }
        ASSERT_NE(keyring, nullptr);
        const QStringList holders = keystest::topLevelTexts(tree(keyring));

        ModalDriver driver(10000);
        auto& answer = driver.next();
        for (int page = 0; page < testCase.pagesBeforeUsers; ++page)
            answer.press(QWizard::NextButton);
        answer
            .run(
                [](QWidget* dialog) {
                    auto* wizard = qobject_cast<QWizard*>(dialog);
                    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
                    QTest::mouseClick(wizard->currentPage()->findChild<QPushButton*>(
                                          QStringLiteral("includeAllPushButton")),
                        Qt::LeftButton);
                    auto* offered = wizard->currentPage()->findChild<QListWidget*>(
                        QStringLiteral("unselectedUsersListWidget"));
                    QList<int> ids;
                    for (int row = 0; row < offered->count(); ++row)
                        ids << offered->item(row)->data(UserRecordRole).value<qelt::data::User>().user_id();
                    EXPECT_EQ(ids, QList<int>({31}));
                    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
                    QTest::mouseClick(
                        wizard->currentPage()->findChild<QPushButton*>(QStringLiteral("addAllPushButton")),
                        Qt::LeftButton);
                    EXPECT_TRUE(wizard->button(QWizard::NextButton)->isEnabled());
                },
                QStringLiteral("the picker"))
            .press(QWizard::NextButton)
            .press(QWizard::FinishButton);
        action(keyring, "New")->trigger();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(keystest::topLevelTexts(tree(keyring)), holders + QStringList {"Alpha, Al"});
        int created = 0;
        for (const qelt::data::DocumentKey& key : m_store->documentKeys())
            created += !testCase.folder && key.document_key_user().user_id() == 31 ? 1 : 0;
        for (const qelt::data::FolderKey& key : m_store->folderKeys())
            created += testCase.folder && key.folder_key_user().user_id() == 31 ? 1 : 0;
        EXPECT_EQ(created, 1);
        delete keyring;
    }
}

// A new document key bound to a previous revision cannot grant Update: the permission page shows
// the box unticked and disabled while that revision is chosen, and gives it back, unticked, when
// the owner goes back and chooses the current revision.
TEST_F(KeyringFixture, ANewKeyToAPreviousRevisionCannotGrantUpdate)
{
    setRevisions(5, {"2026-02-20 17:45:00"});
    openDocumentKeyring(5, "Plans");
    auto choose = [](const char* revision) {
        return [revision](QWidget* wizard) {
            clickRadioButton(wizard->findChild<QRadioButton*>(QLatin1String(revision)));
            if (QLatin1String(revision) == QLatin1String("previousRevisionRadioButton"))
                wizard->findChild<QListWidget*>(QStringLiteral("revisionHistoryListWidget"))
                    ->setCurrentRow(0);
        };
    };
    auto update = [](QWidget* wizard) {
        return qobject_cast<QWizard*>(wizard)->currentPage()->findChild<QCheckBox*>(
            QStringLiteral("permissionUpdateDocument"));
    };
    auto expectUpdate = [update](bool enabled) {
        return [update, enabled](QWidget* wizard) {
            QCheckBox* box = update(wizard);
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->isChecked());
            EXPECT_EQ(box->isEnabled(), enabled);
            // A click ticks it only where it may be granted.
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
            EXPECT_EQ(box->isChecked(), enabled);
        };
    };
    ModalDriver driver(10000);
    auto& answer
        = driver.next()
              .press(QWizard::NextButton)
              .run(choose("previousRevisionRadioButton"), QStringLiteral("a previous revision"))
              .press(QWizard::NextButton)
              .run(expectUpdate(false), QStringLiteral("Update withheld"))
              .press(QWizard::BackButton)
              .run(choose("currentRevisionRadioButton"), QStringLiteral("the current revision"))
              .press(QWizard::NextButton)
              .run(expectUpdate(true), QStringLiteral("Update offered and ticked"))
              .press(QWizard::BackButton)
              .run(choose("previousRevisionRadioButton"), QStringLiteral("a previous revision again"))
              .press(QWizard::NextButton)
              .run(expectUpdate(false), QStringLiteral("Update withheld again"));
    createKeys(answer, 8, {user(31, "Alpha", "Al")});
    action(documentKeyring(), "New")->trigger();
    ASSERT_TRUE(driver.verify());
    std::vector<qelt::data::DocumentKey> created;
    for (const qelt::data::DocumentKey& key : m_store->documentKeys()) {
        if (key.document_key_user().user_id() == 31)
            created.push_back(key);
    }
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].document_key_document_revision(), "2026-02-20 17:45:00");
    EXPECT_EQ(created[0].document_key_security_descriptor().permissions() & (1 << 1), 0);
}

TEST_F(KeyringFixture, WizardsFinishedAtOnceWriteTheirDefaults)
{
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(0));
    const char* const operations[] = {"SetRevision", "SetPasscode", "SetSessionDuration", "SetActiveHours"};
    for (const char* operation : operations) {
        ModalDriver driver;
        finishWizard(driver);
        action(documentKeyring(), operation)->trigger();
        ASSERT_TRUE(driver.verify()) << operation;
    }
    // Each wizard saves; a save carries what changed, so the key the server holds has the
    // defaults.
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 4u);
    const int holder = updates[3].document_key().document_key_user().user_id();
    qelt::data::DocumentKey stored;
    for (const qelt::data::DocumentKey& key : m_store->documentKeys()) {
        if (key.document_key_document().document_id() == 5 && key.document_key_user().user_id() == holder)
            stored = key;
    }
    EXPECT_EQ(stored.document_key_document_revision(), "9999-12-31 00:00:00");
    const auto& descriptor = stored.document_key_security_descriptor();
    EXPECT_EQ(descriptor.password(), "");
    EXPECT_EQ(descriptor.session_duration(), 0);
    EXPECT_EQ(descriptor.active_from(), "00:00:00");
    EXPECT_EQ(descriptor.active_region(), "");

    // Cancel changes nothing.
    m_server.clearRequests();
    ModalDriver driver;
    driver.next().press(QWizard::CancelButton);
    action(documentKeyring(), "SetExpirationDate")->trigger();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(m_server.requests().size(), 0u);
}

TEST_F(KeyringFixture, SetRevisionToAPreviousRevisionStoresItsStart)
{
    setRevisions(5, {"2026-01-10 08:00:00.25", "not a time", "2026-02-20 17:45:00"});
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(1));
    ModalDriver driver;
    finishWizard(driver, [](QWidget* wizard) {
        wizard->findChild<QRadioButton*>(QStringLiteral("previousRevisionRadioButton"))->setChecked(true);
        auto* list = wizard->findChild<QListWidget*>(QStringLiteral("revisionHistoryListWidget"));
        ASSERT_EQ(list->count(), 2);
        list->setCurrentRow(1);
    });
    action(documentKeyring(), "SetRevision")->trigger();
    ASSERT_TRUE(driver.verify());
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].document_key().document_key_document_revision(), "2026-02-20 17:45:00");
}

TEST_F(KeyringFixture, LocalClockSetExpirationDateStoresTheInstantOfLocalMidnight)
{
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(0));
    ModalDriver driver;
    // A key that never expires opens the page on its preset, a year from today.
    const QDate chosen = QDate::currentDate().addYears(1);
    finishWizard(driver);
    action(documentKeyring(), "SetExpirationDate")->trigger();
    ASSERT_TRUE(driver.verify());
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 1u);
    const QDateTime expected = QDateTime(chosen, QTime(0, 0), Qt::LocalTime).toUTC();
    EXPECT_EQ(updates[0].document_key().document_key_security_descriptor().expiration_date(),
        expected.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
}

// The owner picks a day; the keyring shows that day's midnight in his own time, and the wizard
// opens on that day again, where finishing unchanged sends nothing.
TEST_F(KeyringFixture, LocalClockKeyringShowsTheExpirationDayAsChosen)
{
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(0));
    const QDate chosen = QDate::currentDate().addDays(40);
    {
        ModalDriver driver;
        finishWizard(driver, [chosen](QWidget* wizard) {
            auto* select = wizard->findChild<QRadioButton*>(QStringLiteral("selectRadioButton"));
            ASSERT_NE(select, nullptr);
            QTest::mouseClick(select, Qt::LeftButton);
            wizard->findChild<QCalendarWidget*>()->setSelectedDate(chosen);
        });
        action(documentKeyring(), "SetExpirationDate")->trigger();
        ASSERT_TRUE(driver.verify());
    }
    ASSERT_EQ(received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey).size(), 1u);

    int expirationColumn = -1;
    for (int column = 0; column < keys->columnCount(); ++column) {
        if (keys->headerItem()->text(column) == QStringLiteral("Expiration"))
            expirationColumn = column;
    }
    ASSERT_GE(expirationColumn, 0);
    keys = tree(documentKeyring());
    EXPECT_EQ(keys->topLevelItem(0)->text(expirationColumn),
        chosen.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));

    m_server.clearRequests();
    keys->setCurrentItem(keys->topLevelItem(0));
    ModalDriver driver;
    finishWizard(driver, [chosen](QWidget* wizard) {
        EXPECT_TRUE(wizard->findChild<QRadioButton*>(QStringLiteral("selectRadioButton"))->isChecked());
        EXPECT_EQ(wizard->findChild<QCalendarWidget*>()->selectedDate(), chosen);
    });
    action(documentKeyring(), "SetExpirationDate")->trigger();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(receivedCount(common::opcode::UpdateDocumentKey), 0);
}
