// Every window that writes one record, with a change of the user's in it, once it can write no
// more (its record was deleted and the user kept it open, or its session ended and it was kept
// with the change): every control that would write is off, and stays off whatever the user does
// next in the window (gives the editor the focus again, selects a key, runs a dialog of the
// window's); the window says why. A write that a path still reaches (Send, Discard) says why too,
// and sends nothing.

#include "scenariofixture.h"

#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/messages/messageeditorview.h"
#include "gui/window/abstractmainwindow.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/records/securitydescriptors.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "message3.pb.h"
#include "opcode.h"
#include "selectdocumentrequest3.pb.h"
#include "tag.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace talvessa::test {

namespace {

namespace op = common::opcode;


enum class Kind {
    DocumentEditor,
    MessageEditor,
    DocumentKeyring,
    FolderKeyring,
};

// How the window came to write no more.
enum class Block {
    RecordDeleted, // the record was deleted, and the user answered Cancel to keep the window
    SessionEnded, // the session ended, and the window was kept with its change
};

struct WriteCase
{
    const char* name;
    Kind kind;
    Block block;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

// The object names of the window's controls that write to the server.
std::vector<const char*> writeControls(Kind kind)
{
    switch (kind) {
    case Kind::DocumentEditor:
        return {"Save"};
    case Kind::MessageEditor:
        return {"Save", "AttachDocument", "VerifyDocumentKeys", "Send", "Discard", "To", "Cc", "Bcc",
            "Subject", "AddDocument", "RemoveDocument", "VerifyDocuments"};
    case Kind::DocumentKeyring:
        return {"New", "Save", "SaveAll", "SetRevision", "SetActiveHours", "SetSessionDuration",
            "SetExpirationDate", "SetPasscode", "Delete"};
    case Kind::FolderKeyring:
        return {"New", "Save", "SaveAll", "SetActiveHours", "SetSessionDuration", "SetExpirationDate",
            "SetPasscode", "Delete"};
    }
    return {};
}

const WriteCase writeCases[] = {
    {"DocumentEditorRecordDeleted", Kind::DocumentEditor, Block::RecordDeleted},
    {"DocumentEditorSessionEnded", Kind::DocumentEditor, Block::SessionEnded},
    {"MessageEditorRecordDeleted", Kind::MessageEditor, Block::RecordDeleted},
    {"MessageEditorSessionEnded", Kind::MessageEditor, Block::SessionEnded},
    {"DocumentKeyringRecordDeleted", Kind::DocumentKeyring, Block::RecordDeleted},
    {"DocumentKeyringSessionEnded", Kind::DocumentKeyring, Block::SessionEnded},
    {"FolderKeyringRecordDeleted", Kind::FolderKeyring, Block::RecordDeleted},
    {"FolderKeyringSessionEnded", Kind::FolderKeyring, Block::SessionEnded},
};

class WriteActions : public ScenarioFixture, public ::testing::WithParamInterface<WriteCase>
{
public:
    // The window of the kind, with a change of the user's in it.
    AbstractMainWindow* openModified(Kind kind)
    {
        switch (kind) {
        case Kind::DocumentEditor:
            return openDocument("Memo", "<p>Agenda</p>", true);
        case Kind::MessageEditor:
            return openPlans(true);
        case Kind::DocumentKeyring:
        case Kind::FolderKeyring:
            return openKeyring(kind == Kind::DocumentKeyring, true);
        }
        return nullptr;
    }

    // What the user does next in the window, which once turned its writes back on: the focus
    // goes to another pane and back to the editor; a keyring's key is selected anew.
    static void pokeAt(AbstractMainWindow* window)
    {
        activate(window);
        if (auto* keys = window->findChild<QTreeWidget*>(); keys && keys->topLevelItemCount() > 0) {
            keys->setCurrentItem(nullptr);
            QTest::mouseClick(
                keys->viewport(), Qt::LeftButton, {}, keys->visualItemRect(keys->topLevelItem(0)).center());
            keys->setCurrentItem(keys->topLevelItem(0));
            return;
        }
        const QList<QTextEdit*> panes = window->findChildren<QTextEdit*>();
        for (QTextEdit* pane : panes) {
            pane->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
        }
        if (!panes.isEmpty())
            panes.first()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }

    // Whether the control of that name (an action or a button) is offered.
    static bool offered(QWidget* window, const char* name)
    {
        if (auto* action = window->findChild<QAction*>(QLatin1String(name)))
            return action->isEnabled();
        if (auto* button = window->findChild<QAbstractButton*>(QLatin1String(name)))
            return button->isEnabled();
        ADD_FAILURE() << "no control " << name;
        return true;
    }
};

TEST_P(WriteActions, NothingThatWritesIsOfferedAgainAndTheWindowSaysWhy)
{
    const WriteCase& c = GetParam();
    const QPointer<AbstractMainWindow> window = openModified(c.kind);
    ASSERT_TRUE(window);
    activate(window);
    // Offered while the window can write (a key is current, the text was changed).
    for (const char* name : writeControls(c.kind)) {
        if (std::string(name) != "Send") {
            EXPECT_TRUE(offered(window, name)) << name;
        }
    }

    // The pointer rests on a tool button as the window learns it can no longer write (the user
    // pressed Save): its status tip is on the status bar, and goes when the pointer leaves.
    QStatusTipEvent tip(QStringLiteral("Save the changes"));
    QCoreApplication::sendEvent(window, &tip);
    ModalDriver driver;
    if (c.block == Block::RecordDeleted) {
        driver.next().press(QDialogButtonBox::Cancel);
        window->closeDeleted();
    } else {
        ASSERT_TRUE(window->leaveEndedSession());
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(window && window->isVisible());
    QStatusTipEvent left {QString()};
    QCoreApplication::sendEvent(window, &left);
    pokeAt(window);

    EXPECT_TRUE(driver.verify());
    for (const char* name : writeControls(c.kind))
        EXPECT_FALSE(offered(window, name)) << name;
    const QLabel* state
        = window->findChild<QLabel*>(c.block == Block::RecordDeleted ? QStringLiteral("recordDeletedState")
                                                                     : QStringLiteral("sessionEndedState"));
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->isVisible());
    EXPECT_EQ(state->text(), window->whyNotWritable());
    EXPECT_FALSE(state->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryWindowThatWrites, WriteActions, ::testing::ValuesIn(writeCases),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// The message editor of a message deleted meanwhile, kept open by the user to copy his text: its
// Save stays off when the editor takes the focus again, and Send, which saves first, says why it
// cannot and sends nothing.
TEST_F(WriteActions, ADeletedMessagesEditorOffersNoSaveAfterTheFocusAndSendSaysWhy)
{
    const QPointer<AbstractMainWindow> window = openModified(Kind::MessageEditor);
    ASSERT_TRUE(window);
    auto* editor = static_cast<MessageEditorView*>(window.data());
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Cancel);
    window->closeDeleted();
    ASSERT_TRUE(driver.verify());

    // The chain pane, then the body, as a click gives them the focus.
    pokeAt(window);
    EXPECT_FALSE(offered(window, "Save"));
    EXPECT_TRUE(editor->getEditor()->document()->isModified());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Plans*")));

    // A Save that is reached all the same says why, over the window, and asks nothing of the
    // server.
    m_server.clearRequests();
    driver.next().press(QDialogButtonBox::Ok);
    QMetaObject::invokeMethod(editor, "send");
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(driver.seen()[1].text, window->whyNotWritable());
    EXPECT_EQ(driver.seen()[1].window, window.data());
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_TRUE(window && window->isVisible());
}

// The document editor offers Save for something to save: not after the text was saved, whatever
// takes the focus then. (The message editor's Save stamps the message's modification date even
// when the body is as it was: it stays offered.)
TEST_F(WriteActions, TheDocumentEditorOffersSaveWhileItsTextIsChanged)
{
    const QPointer<AbstractMainWindow> window = openModified(Kind::DocumentEditor);
    ASSERT_TRUE(window);
    EXPECT_TRUE(offered(window, "Save"));
    clickTool(window, "Save");
    EXPECT_TRUE(waitUntil([&] { return !offered(window, "Save"); }));
    pokeAt(window);
    EXPECT_FALSE(offered(window, "Save"));
    auto* editor = static_cast<DocumentEditorView*>(window.data());
    QTest::keyClicks(editor->getEditor(), QStringLiteral("More "));
    EXPECT_TRUE(offered(window, "Save"));
}

// A keyring with no key to act on offers nothing that would act on one: Save, Delete and the
// set-property actions wait for a key to be selected.
TEST_F(WriteActions, AKeyringOffersWhatActsOnAKeyOnlyWithAKeySelected)
{
    const QPointer<AbstractMainWindow> window = openKeyring(true, false, nullptr, false);
    ASSERT_TRUE(window);
    EXPECT_TRUE(offered(window, "New"));
    for (const char* name : {"Save", "SaveAll", "SetRevision", "SetActiveHours", "SetSessionDuration",
             "SetExpirationDate", "SetPasscode", "Delete"})
        EXPECT_FALSE(offered(window, name)) << name;
}

} // namespace

} // namespace talvessa::test
