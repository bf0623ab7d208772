/*
 * Builds the editor view that the tests drive, and the small helpers with which they read menus,
 * place the cursor, read a signal's count and answer a file dialog.
 */
#include "editorfixture.h"

#include "gui/editor/textdocument.h"
#include "gui/window/accessibility.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace talvessa::test {

EditorView::EditorView(bool initialize)
{
    // Tests keep their views on the stack.
    setAttribute(Qt::WA_DeleteOnClose, false);
    getEditor()->setDocument(new TextDocument(this));
    setCentralWidget(getEditor());
    if (!initialize)
        return;
    initializeFileMenu();
    initializeEditMenu();
    initializeViewMenu();
    initializeTableMenu();
    initializeInsertMenu();
    initializeFormatMenu();
    initializeToolsMenu();
    initializeStandardToolBar();
    initializeFormattingToolBar();
    initializeIconToolBar();
}

QStringList menuTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("|")
                                        : accessibility::withoutMnemonic(action->text()));
    return texts;
}

void placeCursor(QTextEdit& edit, int position, int anchor)
{
    QTextCursor cursor = edit.textCursor();
    // The anchor is placed first and the position is then reached with KeepAnchor, so position 2
    // with anchor 5 selects the characters between them and leaves the cursor at 2. A negative
    // anchor selects nothing.
    cursor.setPosition(anchor < 0 ? position : anchor);
    if (anchor >= 0)
        cursor.setPosition(position, QTextCursor::KeepAnchor);
    // textCursor() returned a copy, so the edit's own cursor moves only when it is set back.
    edit.setTextCursor(cursor);
}

long long lastCount(const QSignalSpy& spy)
{
    if (spy.isEmpty())
        return -1;
    // The count is read from the first argument, so the spied signal must carry at least one.
    return spy.last().at(0).toLongLong();
}

void answerFileDialog(ModalDriver& driver, const QString& fileName)
{
    driver.next().fill(QStringLiteral("fileNameEdit"), fileName).accept();
}

} // namespace talvessa::test
