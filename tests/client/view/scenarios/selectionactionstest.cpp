// The actions of both editors that act on something at the cursor: Cut and Copy on the selected
// text, the row and column actions on the table the cursor is in. Each is offered only while
// what it acts on is there, and again as soon as it is, whatever the window permits besides. The
// cursor is moved with the keys, as the user moves it.

#include "scenariofixture.h"

#include "client/view/documents/documenteditorview.h"
#include "client/view/messages/messageeditorview.h"
#include "gui/editor/abstracttexteditorview.h"

#include <QAction>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>
#include <ostream>
#include <string>

namespace talvessa::test {

namespace {

// A paragraph and, below it, a table of one row.
constexpr const char* WithATable
    = "<p>Plan</p><table border=\"1\"><tr><td>cell</td><td>next</td></tr></table>";

class SelectionActions;

struct EditorCase
{
    const char* name;
    // Opens the editor with WithATable as its text, focused, the cursor at the start.
    std::function<AbstractTextEditorView*(SelectionActions&, QTextEdit** text)> open;
};

void PrintTo(const EditorCase& editorCase, std::ostream* os)
{
    *os << editorCase.name;
}

class SelectionActions : public ScenarioFixture, public ::testing::WithParamInterface<EditorCase>
{
public:
    using ScenarioFixture::openDocument;
    using ScenarioFixture::openPlans;

    static void startAtTheTop(QWidget* window, QTextEdit* text)
    {
        activate(window);
        text->setFocus();
        text->moveCursor(QTextCursor::Start);
    }
};

const char* const TableActions[]
    = {"InsertRows", "InsertColumns", "SetColumnWidth", "DeleteRows", "DeleteColumns"};

TEST_P(SelectionActions, AreOfferedOnlyWhileWhatTheyActOnIsThere)
{
    QTextEdit* text = nullptr;
    AbstractTextEditorView* editor = GetParam().open(*this, &text);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(text);
    QAction* cut = action(editor, "Cut");
    QAction* copy = action(editor, "Copy");
    ASSERT_TRUE(cut && copy);
    for (const char* name : TableActions)
        ASSERT_TRUE(action(editor, name)) << name;
    const auto offered = [editor](const char* name) { return action(editor, name)->isEnabled(); };

    // Nothing selected, the cursor outside the table.
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    for (const char* name : TableActions)
        EXPECT_FALSE(offered(name)) << name << " outside a table";

    // A word selected with the keys: Cut and Copy act on it.
    QTest::keyClick(text, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(text->textCursor().hasSelection());
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_TRUE(copy->isEnabled());

    // The selection gone: nothing to act on again.
    QTest::keyClick(text, Qt::Key_Right);
    EXPECT_FALSE(text->textCursor().hasSelection());
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_FALSE(copy->isEnabled());

    // Into the table and out of it.
    QTest::keyClick(text, Qt::Key_Down);
    ASSERT_TRUE(text->textCursor().currentTable());
    for (const char* name : TableActions)
        EXPECT_TRUE(offered(name)) << name << " in a table";
    QTest::keyClick(text, Qt::Key_Up);
    ASSERT_FALSE(text->textCursor().currentTable());
    for (const char* name : TableActions)
        EXPECT_FALSE(offered(name)) << name << " back outside";
}

INSTANTIATE_TEST_SUITE_P(BothEditors, SelectionActions,
    ::testing::Values(EditorCase {"DocumentEditor",
                          [](SelectionActions& t, QTextEdit** text) -> AbstractTextEditorView* {
                              DocumentEditorView* editor = t.openDocument("Plan", WithATable, false);
                              if (!editor)
                                  return nullptr;
                              *text = editor->getEditor();
                              SelectionActions::startAtTheTop(editor, *text);
                              return editor;
                          }},
        EditorCase {"MessageEditor",
            [](SelectionActions& t, QTextEdit** text) -> AbstractTextEditorView* {
                MessageEditorView* editor = t.openPlans(false);
                if (!editor)
                    return nullptr;
                *text = editor->getEditor();
                (*text)->setHtml(QString::fromLatin1(WithATable));
                SelectionActions::startAtTheTop(editor, *text);
                return editor;
            }}),
    [](const ::testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace talvessa::test
