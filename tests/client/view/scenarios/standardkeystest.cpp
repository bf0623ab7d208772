// The platform's standard keys in every window: Save, Print, Close, Find, New and Refresh reach
// the window's own action, the one its menu and tool bar trigger, and only while that action is
// enabled. Real key events go to the shown, active window, where the focus is.

#include "windowclose.h"

#include "../keys/keystestsupport.h"

#include "client/view/console/consoleview.h"
#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/keys/folderkeysview.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"
#include "client/view/usergroups/usergroupbrowserview.h"
#include "gui/editor/abstracttexteditor.h"
#include "support/records/messages.h"

#include "message3.pb.h"
#include "opcode.h"
#include "documentkey3.pb.h"
#include "folderkey3.pb.h"
#include "securitydescriptor3.pb.h"
#include "updatedocumentrequest3.pb.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTextCharFormat>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

using OpenWindow = std::function<AbstractMainWindow*(WindowCloseFixture&)>;

// One window kind and one of its actions that has a standard key.
struct KeyRow
{
    std::string name; // letters and digits only
    OpenWindow open;
    const char* action; // object name or translation key, as WindowCloseFixture::findAction takes it
    QKeySequence::StandardKey key;
};

void PrintTo(const KeyRow& row, std::ostream* os)
{
    *os << row.name;
}

template <typename Window> OpenWindow local(int opcode)
{
    return [opcode](WindowCloseFixture& f) -> AbstractMainWindow* {
        const QList<Window*> opened = f.request<Window>(opcode, 1, std::string());
        return opened.size() == 1 ? opened.first() : nullptr;
    };
}

// The console, logged on as the scenarios start.
AbstractMainWindow* console(WindowCloseFixture& f)
{
    return f.console();
}

AbstractMainWindow* documentBrowser(WindowCloseFixture& f)
{
    return f.openBrowser();
}

AbstractMainWindow* documentEditor(WindowCloseFixture& f)
{
    return f.openEditor(f.ownDocument("Plan"));
}

// Save is offered for a change to save: the editor holds one.
AbstractMainWindow* changedDocumentEditor(WindowCloseFixture& f)
{
    DocumentEditorView* editor = f.openEditor(f.ownDocument("Plan"));
    if (editor)
        editor->getEditor()->textCursor().insertText(QStringLiteral("Risks "));
    return editor;
}

AbstractMainWindow* keyring(WindowCloseFixture& f, bool document)
{
    return f.openKeyring(document, false);
}

AbstractMainWindow* messageEditor(WindowCloseFixture& f)
{
    const qelt::data::Message plans = f.store().addMessage(messageOf(f.m_user, "Plans"));
    f.store().addRecipient(plans.message_id(), f.m_other.user_id(), qelt::data::Message::TO);
    const QList<MessageEditorView*> opened = f.openedBy<MessageEditorView>(
        [&] { f.openMessage(op::OpenMessageEditor, *f.store().message(plans.message_id())); });
    return opened.size() == 1 ? opened.first() : nullptr;
}

AbstractMainWindow* messageReader(WindowCloseFixture& f)
{
    const qelt::data::Message lunch = f.store().addMessage(messageOf(f.m_other, "Lunch"));
    f.store().addRecipient(lunch.message_id(), f.m_user.user_id(), qelt::data::Message::TO, 1,
        f.m_user.user_message_folder_id());
    const QList<MessageReaderView*> opened = f.openedBy<MessageReaderView>([&] {
        f.openMessage(op::OpenMessageReader, f.store().receivedCopy(lunch.message_id(), f.m_user.user_id()));
    });
    return opened.size() == 1 ? opened.first() : nullptr;
}

std::vector<KeyRow> rows()
{
    const OpenWindow browser = documentBrowser;
    const OpenWindow editor = documentEditor;
    const OpenWindow documentKeyring = [](WindowCloseFixture& f) { return keyring(f, true); };
    const OpenWindow folderKeyring = [](WindowCloseFixture& f) { return keyring(f, false); };
    const OpenWindow messages = [](WindowCloseFixture& f) { return f.openPlansAndTrips(false); };
    // Save is offered for a change to save: a permission of the message is changed.
    const OpenWindow changedMessages
        = [](WindowCloseFixture& f) { return f.openPlansWithAPermissionChanged(); };
    const OpenWindow draft = messageEditor;
    const OpenWindow reader = messageReader;
    return {
        {"DocumentBrowserNew", browser, "NewDocument", QKeySequence::New},
        {"DocumentBrowserClose", browser, "Close", QKeySequence::Close},
        {"DocumentBrowserFind", browser, "FolderDocumentSearchItem", QKeySequence::Find},
        {"DocumentEditorSave", changedDocumentEditor, "Save", QKeySequence::Save},
        {"DocumentEditorPrint", editor, "Print", QKeySequence::Print},
        {"DocumentEditorClose", editor, "Close", QKeySequence::Close},
        {"DocumentEditorFind", editor, "Find", QKeySequence::Find},
        {"DocumentKeyringNew", documentKeyring, "New", QKeySequence::New},
        {"DocumentKeyringSave", documentKeyring, "Save", QKeySequence::Save},
        {"DocumentKeyringClose", documentKeyring, "Close", QKeySequence::Close},
        {"FolderKeyringNew", folderKeyring, "New", QKeySequence::New},
        {"FolderKeyringSave", folderKeyring, "Save", QKeySequence::Save},
        {"FolderKeyringClose", folderKeyring, "Close", QKeySequence::Close},
        {"DocumentKeysRefresh", local<DocumentKeysView>(-27), "Refresh", QKeySequence::Refresh},
        {"FolderKeysRefresh", local<FolderKeysView>(-28), "Refresh", QKeySequence::Refresh},
        {"MessageBrowserNew", messages, "NewMessage", QKeySequence::New},
        {"MessageBrowserSave", changedMessages, "Save", QKeySequence::Save},
        {"MessageBrowserClose", messages, "Close", QKeySequence::Close},
        {"MessageBrowserFind", messages, "SearchMessages", QKeySequence::Find},
        {"MessageBrowserRefresh", messages, "Refresh", QKeySequence::Refresh},
        {"MessageEditorSave", draft, "Save", QKeySequence::Save},
        {"MessageEditorPrint", draft, "Print", QKeySequence::Print},
        {"MessageEditorClose", draft, "Close", QKeySequence::Close},
        {"MessageEditorFind", draft, "Find", QKeySequence::Find},
        {"MessageReaderPrint", reader, "Print", QKeySequence::Print},
        {"MessageReaderClose", reader, "Close", QKeySequence::Close},
        {"MessageReaderFind", reader, "Find", QKeySequence::Find},
        {"UserGroupBrowserNew", local<UserGroupBrowserView>(-31), "NewUserGroup", QKeySequence::New},
        {"UserGroupBrowserClose", local<UserGroupBrowserView>(-31), "Close", QKeySequence::Close},
        {"DocumentKeysClose", local<DocumentKeysView>(-27), "Close", QKeySequence::Close},
        {"FolderKeysClose", local<FolderKeysView>(-28), "Close", QKeySequence::Close},
        {"ConsoleClose", console, "Close", QKeySequence::Close},
        {"DocumentEditorBold", editor, "Bold", QKeySequence::Bold},
        {"DocumentEditorItalic", editor, "Italic", QKeySequence::Italic},
        {"DocumentEditorUnderline", editor, "Underline", QKeySequence::Underline},
        {"MessageEditorBold", draft, "Bold", QKeySequence::Bold},
        {"MessageEditorItalic", draft, "Italic", QKeySequence::Italic},
        {"MessageEditorUnderline", draft, "Underline", QKeySequence::Underline},
    };
}

// Every binding the platform gives the key, sent where the focus is, as the keyboard sends it.
void pressEveryBinding(QWidget* window, QKeySequence::StandardKey key)
{
    for (const QKeySequence& binding : QKeySequence::keyBindings(key)) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus && focus->window() == window ? focus : window, binding);
        QCoreApplication::processEvents();
    }
}

class StandardKeys : public WindowCloseFixture, public ::testing::WithParamInterface<KeyRow>
{
};

// The key fires the action, once per binding, while it is enabled, and nothing once it is
// disabled; no other action of the window holds the key, which would make both ambiguous and
// leave the key dead.
TEST_P(StandardKeys, TheKeyTriggersTheWindowsOwnActionOnlyWhileItIsEnabled)
{
    const KeyRow& row = GetParam();
    const QPointer<AbstractMainWindow> window = row.open(*this);
    ASSERT_TRUE(window);
    QAction* action = findAction(window, row.action);
    ASSERT_TRUE(action) << "no action " << row.action;
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(row.key);
    ASSERT_FALSE(bindings.isEmpty());
    for (const QKeySequence& binding : bindings) {
        SCOPED_TRACE(binding.toString().toStdString());
        EXPECT_TRUE(action->shortcuts().contains(binding));
        for (QAction* other : window->findChildren<QAction*>()) {
            if (other != action) {
                EXPECT_FALSE(other->shortcuts().contains(binding))
                    << "also on " << other->text().toStdString();
            }
        }
    }
    // What the action does is the menu's business, tested there: here only that the key reaches
    // it, so the window stays as it is.
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    int triggered = 0;
    QObject::connect(action, &QAction::triggered, action, [&triggered] { ++triggered; });
    window->show();
    activate(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 5000));

    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        action->setEnabled(enabled);
        triggered = 0;
        pressEveryBinding(window, row.key);
        EXPECT_EQ(triggered, enabled ? static_cast<int>(bindings.size()) : 0);
    }
    ASSERT_TRUE(window);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, StandardKeys, ::testing::ValuesIn(rows()),
    [](const ::testing::TestParamInfo<KeyRow>& info) { return info.param.name; });

// The two editors, and the keys that format their text.
const struct
{
    const char* name;
    OpenWindow open;
} FormatEditors[] = {{"document editor", documentEditor}, {"message editor", messageEditor}};

const struct
{
    const char* action;
    QKeySequence::StandardKey key;
    // The letter the key is pressed with, beside Ctrl.
    Qt::Key letter;
    std::function<bool(const QTextCharFormat&)> formatted;
} FormatKeys[] = {
    {"Bold", QKeySequence::Bold, Qt::Key_B,
        [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; }},
    {"Italic", QKeySequence::Italic, Qt::Key_I, [](const QTextCharFormat& f) { return f.fontItalic(); }},
    {"Underline", QKeySequence::Underline, Qt::Key_U,
        [](const QTextCharFormat& f) { return f.fontUnderline(); }},
};

// The editor opened, shown and active, and its text with the keyboard's focus; none when it did
// not open.
AbstractTextEditor* focusedEditor(WindowCloseFixture& f, const OpenWindow& open)
{
    AbstractMainWindow* window = open(f);
    if (!window)
        return nullptr;
    window->show();
    f.activate(window);
    if (!QTest::qWaitForWindowActive(window, 5000))
        return nullptr;
    AbstractTextEditor* text = window->findChild<AbstractTextEditor*>();
    if (text)
        text->setFocus();
    return text;
}

// Ctrl+B, Ctrl+I and Ctrl+U in both editors format the words selected as the Format menu does,
// and the menu shows each key beside its item.
TEST_F(WindowCloseFixture, FormatKeysFormatTheSelectionInBothEditorsAndTheirMenuShowsThem)
{
    for (const auto& e : FormatEditors) {
        SCOPED_TRACE(e.name);
        AbstractTextEditor* text = focusedEditor(*this, e.open);
        ASSERT_TRUE(text);
        QWidget* window = text->window();
        QTest::keyClicks(text, QStringLiteral("Risks"));
        QTest::keySequence(text, QKeySequence(QKeySequence::SelectAll));
        auto* format = window->findChild<QMenu*>();
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            if (menu->menuAction()->text().remove(QLatin1Char('&')) == QLatin1String("Format"))
                format = menu;
        }
        for (const auto& f : FormatKeys) {
            SCOPED_TRACE(f.action);
            QAction* action = findAction(window, f.action);
            ASSERT_TRUE(action);
            EXPECT_TRUE(format->actions().contains(action)) << "not in the Format menu";
            EXPECT_EQ(action->shortcut(), QKeySequence(f.key));
            EXPECT_FALSE(f.formatted(text->textCursor().charFormat()));
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(f.key));
            EXPECT_TRUE(f.formatted(text->textCursor().charFormat()));
            EXPECT_TRUE(action->isChecked());
            // The key keeps the selection it formatted.
            EXPECT_TRUE(text->textCursor().selectedText().contains(QStringLiteral("Risks")));
        }
        text->document()->setModified(false);
        deleteOpenedWindows();
    }
}

// Ctrl+B, Ctrl+I and Ctrl+U with nothing selected act as in a word processor: at the end of a word
// or in white space the key sets the format of what is typed next, so that the key, a word, the
// key again and more words leave the more words plain and the word before the first key as it
// was; inside a word the key formats that word. Real key events, in both editors.
TEST_F(WindowCloseFixture, FormatKeysWithoutSelectionFormatWhatIsTypedNextInBothEditors)
{
    // What is typed before the first key; how far the cursor then goes back into it; and which of
    // its letters the key formats.
    const struct
    {
        const char* where;
        const char* before;
        int back;
        bool formatsTheWord;
    } places[] = {
        {"on an empty line", "", 0, false},
        {"at the end of a word", "Risks", 0, false},
        {"in white space after a word", "Risks ", 0, false},
        {"inside a word", "Risks", 2, true},
    };
    for (const auto& e : FormatEditors) {
        SCOPED_TRACE(e.name);
        AbstractTextEditor* text = focusedEditor(*this, e.open);
        ASSERT_TRUE(text);
        for (const auto& f : FormatKeys) {
            for (const auto& p : places) {
                SCOPED_TRACE(std::string(f.action) + " " + p.where);
                text->clear();
                const QString before = QString::fromLatin1(p.before);
                QTest::keyClicks(text, before);
                for (int step = 0; step < p.back; ++step)
                    QTest::keyClick(text, Qt::Key_Left);
                QTest::keyClick(text, f.letter, Qt::ControlModifier);
                // The letter at the position, as the document holds it.
                const auto formattedAt = [&](int position) {
                    QTextCursor cursor(text->document());
                    cursor.setPosition(position + 1);
                    return f.formatted(cursor.charFormat());
                };
                for (int at = 0; at < before.size(); ++at)
                    EXPECT_EQ(formattedAt(at), p.formatsTheWord)
                        << "letter " << at << " of \"" << p.before << "\"";
                if (p.back > 0)
                    continue;
                const QString word = QStringLiteral("word");
                const QString more = QStringLiteral(" more");
                QTest::keyClicks(text, word);
                QTest::keyClick(text, f.letter, Qt::ControlModifier);
                QTest::keyClicks(text, more);
                ASSERT_EQ(text->toPlainText(), before + word + more);
                for (int at = 0; at < before.size(); ++at)
                    EXPECT_FALSE(formattedAt(at)) << "letter " << at << " of \"" << p.before << "\"";
                for (int at = before.size(); at < before.size() + word.size(); ++at)
                    EXPECT_TRUE(formattedAt(at)) << "letter " << at - before.size() << " of the word";
                for (int at = before.size() + word.size(); at < text->toPlainText().size(); ++at)
                    EXPECT_FALSE(formattedAt(at))
                        << "letter " << at - before.size() - word.size() << " typed after the second key";
            }
        }
        text->document()->setModified(false);
        deleteOpenedWindows();
    }
}

// Ctrl+S in the document editor saves what the user typed, as File > Save does; under a key
// without the update permission Save is off, and the key sends nothing.
TEST_F(WindowCloseFixture, SaveKeySavesTheDocumentAndDoesNothingWhereSaveIsOff)
{
    const struct
    {
        const char* name;
        bool mayUpdate;
    } cases[] = {{"own document", true}, {"lent without the update permission", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every permission but update (bit 1) for the lent one.
        const int id = c.mayUpdate ? ownDocument("Plan") : lentDocument("Memo", openTerms(0xFFFF & ~0x02));
        const QPointer<DocumentEditorView> editor = c.mayUpdate ? openEditor(id) : openEditorThroughKey(id);
        ASSERT_TRUE(editor);
        editor->show();
        activate(editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor, 5000));
        AbstractTextEditor* text = editor->findChild<AbstractTextEditor*>();
        ASSERT_TRUE(text);
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("Risks "));
        const int updatesBefore = receivedCount(op::UpdateDocument);

        QTest::keySequence(text, QKeySequence(QKeySequence::Save));
        // The save's answer comes from the event loop.
        settle();

        if (c.mayUpdate) {
            ASSERT_EQ(receivedCount(op::UpdateDocument), updatesBefore + 1);
            EXPECT_NE(store().document(id).document_body().find("Risks"), std::string::npos);
        } else {
            EXPECT_FALSE(findAction(editor, "Save")->isEnabled());
            EXPECT_EQ(receivedCount(op::UpdateDocument), updatesBefore);
        }
        deleteOpenedWindows();
    }
}

// Ctrl+S right after a box of a key was ticked saves that key, in both keyrings, whether the box
// was ticked with the mouse (a click on a box leaves the current row where it was: on no row
// here) or from the keyboard (Space on the row the arrow keys reached): Save acts on the key
// being edited.
TEST_F(WindowCloseFixture, SaveKeyRightAfterATickSavesTheTickedKey)
{
    const struct
    {
        const char* name;
        bool mouse;
        int group; // 0 the permissions, 1 the days, 2 the months
        int entry;
        // The bit the box shows, in the permission word or the active word.
        bool permission;
        int bit;
    } ticks[] = {
        {"PermissionViewByMouse", true, 0, 0, true, 0},
        {"JanuaryByKeyboard", false, 2, 0, false, 1},
        {"MondayByMouse", true, 1, 0, false, 14},
    };
    for (const bool document : {true, false}) {
        SCOPED_TRACE(document ? "document keyring" : "folder keyring");
        int objectId = 0;
        const QPointer<AbstractMainWindow> window = openKeyring(document, false, &objectId);
        ASSERT_TRUE(window);
        window->show();
        activate(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 5000));
        auto* tree = window->findChild<QTreeWidget*>();
        ASSERT_TRUE(tree);
        const auto storedDescriptor = [&] {
            qelt::data::SecurityDescriptor stored;
            for (const qelt::data::DocumentKey& key : store().documentKeys()) {
                if (document && key.document_key_document().document_id() == objectId)
                    stored = key.document_key_security_descriptor();
            }
            for (const qelt::data::FolderKey& key : store().folderKeys()) {
                if (!document && key.folder_key_folder().folder_id() == objectId)
                    stored = key.folder_key_security_descriptor();
            }
            return stored;
        };
        for (const auto& t : ticks) {
            SCOPED_TRACE(t.name);
            QTreeWidgetItem* box = tree->topLevelItem(0)->child(t.group)->child(t.entry);
            ASSERT_TRUE(box);
            // The box's column: where its check state is.
            const int column = box->data(0, Qt::CheckStateRole).isValid() ? 0 : 1;
            const Qt::CheckState before = box->checkState(column);
            tree->setFocus();
            tree->topLevelItem(0)->setExpanded(true);
            box->parent()->setExpanded(true);
            // A click leaves the current row where it was: on no row here.
            if (t.mouse)
                tree->setCurrentItem(nullptr);
            keystest::toggle(tree, box, column, t.mouse ? keystest::Toggle::Click : keystest::Toggle::Space);
            ASSERT_NE(box->checkState(column), before) << "the box was not ticked";
            ASSERT_EQ(tree->currentItem(), box);
            const int updates = receivedCount(document ? op::UpdateDocumentKey : op::UpdateFolderKey);

            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus && focus->window() == window);
            QTest::keySequence(focus, QKeySequence(QKeySequence::Save));
            // The save reads the key first and sends its update from the answer.
            talvessa::test::settle();

            EXPECT_EQ(receivedCount(document ? op::UpdateDocumentKey : op::UpdateFolderKey), updates + 1);
            const qelt::data::SecurityDescriptor stored = storedDescriptor();
            const int word = t.permission ? stored.permissions() : stored.active();
            EXPECT_EQ(bool(word & (1 << t.bit)), before != Qt::Checked);
        }
        deleteOpenedWindows();
    }
}

// The same in the message browser: Ctrl+S right after a permission box of a message was ticked
// with the mouse saves that message's permissions, whichever row was current before.
TEST_F(WindowCloseFixture, SaveKeyRightAfterATickSavesTheTickedMessage)
{
    int messageId = 0;
    const QPointer<AbstractMainWindow> browser = openPlansAndTrips(false, &messageId);
    ASSERT_TRUE(browser);
    browser->show();
    activate(browser);
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser, 5000));
    action(browser, "ViewPermissions")->trigger();
    QTreeWidgetItem* plans = messageRow(browser, QStringLiteral("Plans"));
    ASSERT_TRUE(plans && plans->childCount() > 0 && plans->child(0)->childCount() > 4);
    auto* list = plans->treeWidget();
    // The Print box, bit 6 of the permission word.
    QTreeWidgetItem* print = plans->child(0)->child(4);
    const Qt::CheckState before = print->checkState(0);
    list->setFocus();
    list->setCurrentItem(nullptr);
    keystest::toggle(list, print, 0, keystest::Toggle::Click);
    ASSERT_NE(print->checkState(0), before) << "the box was not ticked";
    const int updates = receivedCount(op::UpdateMessage);

    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && focus->window() == browser);
    QTest::keySequence(focus, QKeySequence(QKeySequence::Save));
    // The save reads the stored permissions first, then writes: both answers come from the
    // event loop.
    settle();

    EXPECT_EQ(receivedCount(op::UpdateMessage), updates + 1);
    EXPECT_EQ(bool(store().message(messageId)->message_security_descriptor().permissions() & (1 << 6)),
        before != Qt::Checked);
}

} // namespace

} // namespace talvessa::test
