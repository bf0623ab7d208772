/*
 * Adds a replacement row to the search dialog and changes the document through text cursors.
 * Single replacement takes two steps: the inherited find() selects a match in the text edit, then
 * replace() overwrites that selection. replaceAll() needs no find() before it and runs its own
 * loop over the whole document. The base constructor neither lays out its widgets nor connects
 * their signals, so the constructor here does both.
 */
#include "replacedialog.h"

#include "gui/itemicons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

ReplaceDialog::ReplaceDialog(QTextEdit& textEdit, QWidget* parent)
    : SearchDialog(textEdit, parent)
    , m_replaceWithLabel(new QLabel(tr("ReplaceWith"), this))
    , m_replacePushButton(new QPushButton(tr("Replace"), this))
    , m_replaceAllPushButton(new QPushButton(tr("ReplaceAll"), this))
    , m_replaceWithLineEdit(new QLineEdit(this))
{
    m_replaceWithLineEdit->setObjectName(QStringLiteral("replaceWithLineEdit"));
    m_replaceWithLabel->setBuddy(m_replaceWithLineEdit);
    m_replacePushButton->setObjectName(QStringLiteral("replacePushButton"));
    m_replaceAllPushButton->setObjectName(QStringLiteral("replaceAllPushButton"));
    // This call and the next are virtual, but from a constructor they reach this class's version
    // at most, never an override in a class derived from it.
    initializeLayout();
    connectSignals();
    connect(m_replacePushButton, &QPushButton::clicked, this, &ReplaceDialog::replace);
    connect(m_replaceAllPushButton, &QPushButton::clicked, this, &ReplaceDialog::replaceAll);
}

ReplaceDialog::~ReplaceDialog() = default;

void ReplaceDialog::initializeLayout()
{
    setWindowTitle(tr("ReplaceDialogWindowTitle"));
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/find_replace.png")));
    setMinimumWidth(320);

    auto* findTextLayout = new QVBoxLayout;
    findTextLayout->addWidget(m_findWhatLabel);
    findTextLayout->addWidget(m_findWhatLineEdit);
    auto* findButtonLayout = new QVBoxLayout;
    findButtonLayout->addWidget(m_findPushButton);
    findButtonLayout->addWidget(m_findAllPushButton);
    auto* findLayout = new QHBoxLayout;
    findLayout->addLayout(findTextLayout);
    findLayout->addLayout(findButtonLayout);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);

    auto* replaceTextLayout = new QVBoxLayout;
    replaceTextLayout->addWidget(m_replaceWithLabel);
    replaceTextLayout->addWidget(m_replaceWithLineEdit);
    auto* replaceButtonLayout = new QVBoxLayout;
    replaceButtonLayout->addWidget(m_replacePushButton);
    replaceButtonLayout->addWidget(m_replaceAllPushButton);
    auto* replaceLayout = new QHBoxLayout;
    replaceLayout->addLayout(replaceTextLayout);
    replaceLayout->addLayout(replaceButtonLayout);

    auto* searchFrame = new QFrame(this);
    searchFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* searchLayout = new QVBoxLayout(searchFrame);
    searchLayout->addLayout(findLayout);
    searchLayout->addWidget(line);
    searchLayout->addLayout(replaceLayout);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(searchFrame);
    layout->addLayout(createOptionsLayout());
    layout->addLayout(createCloseLayout());
    // Tab follows the rows as they are laid out: the text field first, then its two buttons, and
    // the find row before the replace row.
    orderTabs({m_findWhatLineEdit, m_findPushButton, m_findAllPushButton, m_replaceWithLineEdit,
        m_replacePushButton, m_replaceAllPushButton});
}

void ReplaceDialog::replace()
{
    if (m_findWhatLineEdit->text().isEmpty())
        return;
    // textCursor() returns a copy, so the edit below goes through the copy, which is then set back
    // on the text edit.
    QTextCursor cursor = m_textEdit.textCursor();
    if (!cursor.hasSelection())
        return;
    // Inserting overwrites the selection, and an empty replacement just deletes it. Afterwards
    // nothing is selected, so another click does nothing until find() has selected the next match.
    cursor.insertText(m_replaceWithLineEdit->text());
    m_textEdit.setTextCursor(cursor);
}

void ReplaceDialog::replaceAll()
{
    const QString text = m_findWhatLineEdit->text();
    if (text.isEmpty())
        return;
    const QString replacement = m_replaceWithLineEdit->text();
    QTextDocument* document = m_textEdit.document();
    m_textEdit.moveCursor(QTextCursor::Start);
    // The direction option is left out on purpose: a backward search from the start of the
    // document would find nothing.
    const QTextDocument::FindFlags flags = getForwardFindFlags();
    QTextCursor match = document->find(text, 0, flags);
    while (!match.isNull()) {
        // Shows the match before it is changed, so the view follows the replacements down the
        // document.
        m_textEdit.setTextCursor(match);
        m_textEdit.ensureCursorVisible();
        // The search goes on from the end of the inserted text, never into it.
        match.insertText(replacement);
        // After the insertion match has no selection and stands behind the new text. Replacing "a"
        // by "aa" in "aba" gives "aaba" with the cursor at 2, finds the next "a" at 3, gives
        // "aabaa" and ends.
        match = document->find(text, match, flags);
    }
}
