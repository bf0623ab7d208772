// A write whose reply the user gave up waiting for (the server stored it and answered once nobody
// listened) is learnt when the window next hears from the server. Every window that reads back
// lays what the store holds under what the user changed since that write: a change made after
// it stays as the user left it and stays unsaved; the rest shows the store.

#include "scenariofixture.h"

#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/keyringview.h"
#include "client/view/keys/keytreeitemdata.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/storedrecord_p.h"

#include "gui/window/abstractmainwindow.h"
#include "gui/window/directexchange.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "folderkey3.pb.h"
#include "message3.pb.h"
#include "opcode.h"
#include "selectdocumentrequest3.pb.h"
#include "sqlstate.h"
#include "selectusergroupreply3.pb.h"
#include "selectusergrouprequest3.pb.h"
#include "tag.h"

#include <QAction>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

// The field of the reply header that names the operation.
constexpr std::size_t MajorOpcodeField = 5;
// The permission of the first group's second row of a key in the keyring: a document key's
// Update, a folder key's Search.
constexpr int DocumentSecondPermission = 1 << 1;
constexpr int FolderSecondPermission = 1 << 6;

class ReadBackTest;

struct ReadingWindow
{
    const char* name;
    int writeOpcode; // of the write whose reply is held
    // Opens the window with a change of the user's in it.
    std::function<AbstractMainWindow*(ReadBackTest&)> open;
    // Saves the change: the write whose reply the user gives up waiting for.
    std::function<void(ReadBackTest&, AbstractMainWindow*)> save;
    // A second change, of another field, after the unknown write; not saved.
    std::function<void(ReadBackTest&, AbstractMainWindow*)> changeAgain;
    // Whether the window shows the first change as stored, and the second (when made) as the
    // user left it.
    std::function<bool(ReadBackTest&, AbstractMainWindow*, bool changedAgain)> shows;
    // Whether the window marks something as unsaved.
    std::function<bool(AbstractMainWindow*)> unsaved;
};

struct Case
{
    ReadingWindow window;
    bool changedAgain;
};

class ReadBackTest : public ScenarioFixture, public ::testing::WithParamInterface<Case>
{
public:
    using ScenarioFixture::action;
    using ScenarioFixture::clickTool;
    using ScenarioFixture::openKeyring;
    using ScenarioFixture::store;
    using ScenarioFixture::typeInto;

    // The editor of the user's document "Plan", "Risks " typed into it.
    AbstractMainWindow* openModifiedPlan()
    {
        return openDocument("Plan", "<p>Steps</p>", true, &m_documentId);
    }

    // The editor of the other user's document "Plan", opened through the key he lends the user,
    // "Risks " typed into it: the holder reads it back through his key.
    AbstractMainWindow* openModifiedLentPlan()
    {
        return openLentDocument("Plan", "<p>Steps</p>", true, &m_documentId);
    }

    // The editor of the user's own message "Plans", "Risks " typed into it.
    AbstractMainWindow* openModifiedPlans()
    {
        return openPlans(true, &m_messageId);
    }

    // Saves through the window while the server stores the write and its reply is lost (the
    // connection drops before a byte of it): the user is told that the outcome is unknown. A
    // reply that still comes, after a Cancel too, would tell it.
    void saveWithTheReplyLost(const ReadingWindow& w, AbstractMainWindow* window)
    {
        const int opcode = w.writeOpcode;
        m_server.setFrameHook([opcode](ReplyFrame& frame) {
            if (frame.header[MajorOpcodeField] == opcode)
                frame.cutAfter = 0;
        });
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        w.save(*this, window);
        waitUntil([&driver] { return driver.pendingAnswers() == 0; });
        m_server.setFrameHook({});
        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u) << driver.texts().join(" | ").toStdString();
        EXPECT_EQ(
            driver.seen()[0].text, QStringLiteral("The server may or may not have done what you asked."));
    }

    int m_documentId = 0;
    int m_messageId = 0;
};

// The keyring's one key row.
QTreeWidgetItem* keyRow(AbstractMainWindow* window)
{
    QTreeWidget* keys = window->findChild<QTreeWidget*>();
    return keys && keys->topLevelItemCount() == 1 ? keys->topLevelItem(0) : nullptr;
}

// The second permission's row of the key: the first group's second row.
QTreeWidgetItem* secondPermissionRow(AbstractMainWindow* window)
{
    QTreeWidgetItem* key = keyRow(window);
    return key && key->childCount() > 0 && key->child(0)->childCount() > 1 ? key->child(0)->child(1)
                                                                           : nullptr;
}

template <typename Key> const qelt::data::SecurityDescriptor& descriptorOf(const Key& key);
template <> const qelt::data::SecurityDescriptor& descriptorOf(const qelt::data::DocumentKey& key)
{
    return key.document_key_security_descriptor();
}
template <> const qelt::data::SecurityDescriptor& descriptorOf(const qelt::data::FolderKey& key)
{
    return key.folder_key_security_descriptor();
}

// The keyring shows the Active box as the store holds it (switched off by the held save) and, in
// the key the user edits, the second permission as he left it; the key as stored under the
// stored role.
template <typename Key>
bool keyringShows(
    const std::vector<Key>& stored, AbstractMainWindow* window, bool changedAgain, int permission)
{
    QTreeWidgetItem* row = keyRow(window);
    if (!row || stored.size() != 1)
        return false;
    const qelt::data::SecurityDescriptor& store = descriptorOf(stored[0]);
    const qelt::data::SecurityDescriptor edited = descriptorOf(row->data(0, EditedKeyRole).value<Key>());
    const qelt::data::SecurityDescriptor kept = descriptorOf(row->data(0, StoredKeyRole).value<Key>());
    const bool storeHoldsTheSave = (store.active() & 1) == 0;
    const bool storeUntouchedSince = (store.permissions() & permission) != 0;
    const bool permissionAsLeft = ((edited.permissions() & permission) == 0) == changedAgain;
    return storeHoldsTheSave && storeUntouchedSince && (edited.active() & 1) == 0
        && kept.SerializeAsString() == store.SerializeAsString() && permissionAsLeft
        && row->checkState(1) == Qt::Unchecked;
}

ReadingWindow keyring(bool document)
{
    return {document ? "DocumentKeyring" : "FolderKeyring",
        document ? op::UpdateDocumentKey : op::UpdateFolderKey,
        [document](ReadBackTest& t) { return t.openKeyring(document, true); },
        [](ReadBackTest&, AbstractMainWindow* window) { ReadBackTest::action(window, "Save")->trigger(); },
        [](ReadBackTest&, AbstractMainWindow* window) {
            QTreeWidgetItem* permission = secondPermissionRow(window);
            ASSERT_NE(permission, nullptr);
            window->findChild<QTreeWidget*>()->expandAll();
            permission->setCheckState(0, Qt::Unchecked);
        },
        [document](ReadBackTest& t, AbstractMainWindow* window, bool changedAgain) {
            return document
                ? keyringShows(t.store().documentKeys(), window, changedAgain, DocumentSecondPermission)
                : keyringShows(t.store().folderKeys(), window, changedAgain, FolderSecondPermission);
        },
        [](AbstractMainWindow* window) { return static_cast<KeyringView*>(window)->isModified(); }};
}

// An editor: the store holds the text the held save sent; typed on after it, the editor keeps the
// user's text.
template <typename Editor>
ReadingWindow editor(const char* name, int writeOpcode, AbstractMainWindow* (ReadBackTest::*open)(),
    std::function<std::string(ReadBackTest&)> storedBody)
{
    return {name, writeOpcode, [open](ReadBackTest& t) { return (t.*open)(); },
        [](ReadBackTest&, AbstractMainWindow* window) { ReadBackTest::clickTool(window, "Save"); },
        [](ReadBackTest& t, AbstractMainWindow* window) {
            auto* text = window->findChild<QTextEdit*>();
            ASSERT_NE(text, nullptr);
            t.typeInto(window, text);
        },
        [storedBody](ReadBackTest& t, AbstractMainWindow* window, bool changedAgain) {
            const QString shown = window->findChild<QTextEdit*>()->toPlainText();
            const std::string stored = storedBody(t);
            return stored.find("Risks ") != std::string::npos
                && stored.find("Risks Risks") == std::string::npos
                && shown.startsWith(QStringLiteral("Risks Risks ")) == changedAgain;
        },
        [](AbstractMainWindow* window) { return window->findChild<QTextEdit*>()->document()->isModified(); }};
}

const ReadingWindow readingWindows[] = {
    keyring(true),
    keyring(false),
    editor<DocumentEditorView>("DocumentEditor", op::UpdateDocument, &ReadBackTest::openModifiedPlan,
        [](ReadBackTest& t) { return t.store().document(t.m_documentId).document_body(); }),
    editor<DocumentEditorView>("LentDocumentEditor", op::UpdateDocument, &ReadBackTest::openModifiedLentPlan,
        [](ReadBackTest& t) { return t.store().document(t.m_documentId).document_body(); }),
    editor<MessageEditorView>("MessageEditor", op::UpdateMessage, &ReadBackTest::openModifiedPlans,
        [](ReadBackTest& t) { return t.store().message(t.m_messageId)->message_body(); }),
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const ReadingWindow& window : readingWindows) {
        for (const bool changedAgain : {true, false})
            all.push_back({window, changedAgain});
    }
    return all;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.window.name) + (info.param.changedAgain ? "ChangedAgain" : "Untouched");
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.window.name << (c.changedAgain ? " changed again" : " untouched");
}

} // namespace

TEST_P(ReadBackTest, LaysTheStoreUnderWhatTheUserChangedSinceTheUnknownWrite)
{
    const ReadingWindow& w = GetParam().window;
    const bool changedAgain = GetParam().changedAgain;
    AbstractMainWindow* window = w.open(*this);
    ASSERT_NE(window, nullptr);
    activate(window);

    saveWithTheReplyLost(w, window);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(window->readBackDue());

    if (changedAgain)
        w.changeAgain(*this, window);

    // The window hears from the server again: it reads back what the store holds.
    exchangeElsewhere();
    waitUntil([&] { return !window->readBackDue(); });
    // The read-back reads without waiting: what it learnt is shown once its answer is in.
    settle();
    EXPECT_FALSE(window->readBackDue());
    waitUntil([&] { return w.shows(*this, window, changedAgain); });
    EXPECT_TRUE(w.shows(*this, window, changedAgain));
    // What the user changed since is still his to save; nothing else is left unsaved.
    EXPECT_EQ(w.unsaved(window), changedAgain);
}

// The server answering a direct exchange (a dock's, a wizard's, another window's) is the server
// answering again as much as a reply on the bus: the window learns its unknown write then.
class DirectExchangeReadBackTest : public ReadBackTest
{
};

TEST_P(DirectExchangeReadBackTest, ADirectExchangeCountsAsHearingFromTheServer)
{
    const ReadingWindow& w = GetParam().window;
    AbstractMainWindow* window = w.open(*this);
    ASSERT_NE(window, nullptr);
    activate(window);
    saveWithTheReplyLost(w, window);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(window->readBackDue());

    qelt::data::SelectUserGroupRequest select;
    select.set_user_group_user_id(m_user.user_id());
    std::optional<bool> listed;
    directexchange::send(select).then(
        nullptr, [&listed](const auto& answer) { listed = answer.done() && answer.reply(); });
    ASSERT_TRUE(waitUntil([&listed] { return listed.has_value(); }));
    EXPECT_EQ(listed, true);
    waitUntil([&] { return !window->readBackDue(); });
    // The read-back reads without waiting: what it learnt is shown once its answer is in.
    settle();
    EXPECT_FALSE(window->readBackDue());
    // The read-back's own read has its answer later.
    waitUntil([&] { return w.shows(*this, window, false); });
    EXPECT_TRUE(w.shows(*this, window, false));
    EXPECT_FALSE(w.unsaved(window));
}

// A record read by its ids is missing either because the server no longer holds it (the window
// then treats it as deleted) or because the read itself failed (it reads again later): the
// judge's verdict on the select tells them apart, never the text the user is told.
class StoredRecordTest : public ScenarioFixture
{
};

TEST_F(StoredRecordTest, TellsARecordTheServerNoLongerHoldsFromARead)
{
    const int kept = store().addDocument(m_user.user_folder_id(), "Notes");
    const struct
    {
        const char* name;
        int documentId;
        std::function<void(TestServer&)> fail;
        bool read;
        bool gone;
        QString why;
    } cases[] = {
        {"listed", kept, nullptr, true, false, QString()},
        {"not listed", kept + 100, nullptr, false, true, QStringLiteral("The server no longer holds it.")},
        {"refused as not found", kept,
            [](TestServer& server) {
                server.refuseNext(op::SelectDocument, *common::sqlstate::pack("02000"));
            },
            false, true, QStringLiteral("It no longer exists.")},
        {"not permitted", kept,
            [](TestServer& server) {
                server.refuseNext(op::SelectDocument, *common::sqlstate::pack("42501"));
            },
            false, false, QStringLiteral("You are not allowed to do this.")},
        {"refused by its error pair", kept,
            [](TestServer& server) { server.scriptNext(op::SelectDocument, ServerReply::error(5, 2)); },
            false, false, QStringLiteral("The server refused the request: unknown error (error 5, 2).")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fail)
            c.fail(m_server);
        std::optional<storedrecord::Stored<qelt::data::Document>> stored;
        storedrecord::document(c.documentId)
            .then(nullptr, [&stored](const storedrecord::Stored<qelt::data::Document>& read) { stored = read; });
        ASSERT_TRUE(settle());
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->record.has_value(), c.read);
        EXPECT_EQ(stored->missing.gone, c.gone);
        EXPECT_EQ(stored->missing.why, c.why);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ReadBackTest, ::testing::ValuesIn(cases()), caseName);

std::vector<Case> untouchedCases()
{
    std::vector<Case> all;
    for (const ReadingWindow& window : readingWindows)
        all.push_back({window, false});
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DirectExchangeReadBackTest, ::testing::ValuesIn(untouchedCases()), caseName);

} // namespace talvessa::test
