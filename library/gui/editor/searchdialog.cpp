/*
 * Searches the document of a text edit and shows the results there, one match as the edit's
 * selection or all of them as extra selections. m_searchCursor holds the last match of find() and
 * is where the next find() goes on; findAll() does not touch it. m_savedCursor is kept only for
 * the destructor to put back. The option buttons are read afresh for each search. A derived dialog
 * has to place the widgets, with the layouts made here for the options and Close, and call
 * connectSignals(), since the constructor does neither.
 */
#include "searchdialog.h"

#include "gui/linguist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The colour comes from the palette, so the border of the option boxes follows the user's theme.
const char* const GroupBoxStyleSheet = "QGroupBox { border: 1px solid palette(mid); }";

// Makes a cursor without a selection, so that a search given this cursor starts exactly at the
// position.
QTextCursor cursorAt(QTextDocument* document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position);
    return cursor;
}

} // namespace

// The text edit is held by reference and used again in the destructor, so it must outlive the
// dialog. The search cursor takes only the position of the edit's cursor: with the text from 5 to
// 8 selected and the cursor at 8, the first search starts at 8 in either direction.
SearchDialog::SearchDialog(QTextEdit& textEdit, QWidget* parent)
    : QDialog(parent)
    , m_findWhatLabel(new QLabel(tr("FindWhat"), this))
    , m_textEdit(textEdit)
    , m_savedCursor(textEdit.textCursor())
    , m_searchCursor(cursorAt(textEdit.document(), textEdit.textCursor().position()))
    , m_findWhatLineEdit(new QLineEdit(this))
    , m_searchForwardRadioButton(new QRadioButton(tr("SearchForward"), this))
    , m_searchBackwardRadioButton(new QRadioButton(tr("SearchBackward"), this))
    , m_caseSensitiveRadioButton(new QRadioButton(tr("CaseSensitive"), this))
    , m_caseInsensitiveRadioButton(new QRadioButton(tr("CaseInsensitive"), this))
    , m_matchOnlyCompleteWordsCheckBox(new QCheckBox(tr("MatchOnlyCompleteWords"), this))
    , m_findPushButton(new QPushButton(Linguist::tr("Find"), this))
    , m_findAllPushButton(new QPushButton(Linguist::tr("FindAll"), this))
    , m_closePushButton(new QPushButton(Linguist::tr("Close"), this))
{
    m_findWhatLineEdit->setObjectName(QStringLiteral("findWhatLineEdit"));
    m_findWhatLabel->setBuddy(m_findWhatLineEdit);
    m_searchForwardRadioButton->setObjectName(QStringLiteral("searchForwardRadioButton"));
    m_searchBackwardRadioButton->setObjectName(QStringLiteral("searchBackwardRadioButton"));
    m_caseSensitiveRadioButton->setObjectName(QStringLiteral("caseSensitiveRadioButton"));
    m_caseInsensitiveRadioButton->setObjectName(QStringLiteral("caseInsensitiveRadioButton"));
    m_matchOnlyCompleteWordsCheckBox->setObjectName(QStringLiteral("matchOnlyCompleteWordsCheckBox"));
    m_findPushButton->setObjectName(QStringLiteral("findPushButton"));
    m_findAllPushButton->setObjectName(QStringLiteral("findAllPushButton"));
    m_closePushButton->setObjectName(QStringLiteral("closePushButton"));

    // Two exclusive pairs whatever widget ends up holding them.
    auto* directionGroup = new QButtonGroup(this);
    directionGroup->addButton(m_searchForwardRadioButton);
    directionGroup->addButton(m_searchBackwardRadioButton);
    auto* caseGroup = new QButtonGroup(this);
    caseGroup->addButton(m_caseSensitiveRadioButton);
    caseGroup->addButton(m_caseInsensitiveRadioButton);

    m_searchForwardRadioButton->setChecked(true);
    m_caseInsensitiveRadioButton->setChecked(true);
    // The search text starts empty, so Find starts disabled; textChanged() enables it with the
    // first character typed.
    m_findPushButton->setEnabled(false);
    // Return in the search field then clicks Find.
    m_findPushButton->setDefault(true);
}

SearchDialog::~SearchDialog()
{
    m_textEdit.setExtraSelections(QList<QTextEdit::ExtraSelection>());
    // The document keeps its cursors in step with edits, so after replacements further up the
    // saved cursor still stands at the same text, not at the old number.
    m_textEdit.setTextCursor(m_savedCursor);
}

QTextDocument::FindFlags SearchDialog::getFindFlags() const
{
    QTextDocument::FindFlags flags = getForwardFindFlags();
    if (m_searchBackwardRadioButton->isChecked())
        flags |= QTextDocument::FindBackward;
    return flags;
}

// With no flag set the search ignores case and also matches inside words.
QTextDocument::FindFlags SearchDialog::getForwardFindFlags() const
{
    QTextDocument::FindFlags flags;
    if (m_caseSensitiveRadioButton->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (m_matchOnlyCompleteWordsCheckBox->isChecked())
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

// Reads the field instead of the argument. Find All is not switched here, as findAll() checks for
// an empty text itself.
void SearchDialog::textChanged(const QString&)
{
    const bool searchable = !m_findWhatLineEdit->text().isEmpty();
    m_searchForwardRadioButton->setEnabled(searchable);
    m_searchBackwardRadioButton->setEnabled(searchable);
    m_findPushButton->setEnabled(searchable);
}

void SearchDialog::find()
{
    const QString text = m_findWhatLineEdit->text();
    if (text.isEmpty())
        return;
    // The search leaves the last match behind: forward it starts at the match's end, backward at
    // its beginning. Looking for "X" in "aXbXc" from 0 finds 1 to 2, then 3 to 4, and turning
    // backward there finds 1 to 2 again.
    const QTextCursor match = m_textEdit.document()->find(text, m_searchCursor, getFindFlags());
    // Without a match the search cursor stays on the last one, so a search in the other direction
    // can go on from there.
    if (match.isNull())
        return;
    // This cursor belongs to the document too: when the match is replaced, it moves behind the new
    // text and the next forward search does not enter it.
    m_searchCursor = match;
    m_textEdit.setTextCursor(match);
    m_textEdit.ensureCursorVisible();
}

void SearchDialog::findAll()
{
    const QString text = m_findWhatLineEdit->text();
    if (text.isEmpty())
        return;
    m_textEdit.moveCursor(QTextCursor::Start);
    QList<QTextEdit::ExtraSelection> selections;
    // The search starts at 0, from where a backward one would find nothing, so the direction
    // option is not used.
    const QTextDocument::FindFlags flags = getForwardFindFlags();
    QTextCursor match = m_textEdit.document()->find(text, cursorAt(m_textEdit.document(), 0), flags);
    // Every match is marked as a selection is, in the palette's colours.
    const QPalette colours = m_textEdit.palette();
    while (!match.isNull()) {
        // Takes the view along from match to match; the last match stays selected in the text
        // edit.
        m_textEdit.setTextCursor(match);
        m_textEdit.ensureCursorVisible();
        QTextEdit::ExtraSelection selection;
        selection.cursor = match;
        // The active colours are named outright, so the matches look the same while the dialog,
        // not the text edit's window, has the focus.
        selection.format.setBackground(colours.brush(QPalette::Active, QPalette::Highlight));
        selection.format.setForeground(colours.brush(QPalette::Active, QPalette::HighlightedText));
        selections.append(selection);
        // Goes on from the end of the match, so matches do not overlap: "aa" in "aaaa" is found at
        // 0 and at 2.
        match = m_textEdit.document()->find(text, match, flags);
    }
    // Replaces the highlights of an earlier search; when nothing was found the empty list removes
    // them.
    m_textEdit.setExtraSelections(selections);
}

// To be called once by the derived dialog: a second call would connect each button twice, and one
// click on Find would then move on by two matches.
void SearchDialog::connectSignals()
{
    connect(m_findWhatLineEdit, &QLineEdit::textChanged, this, &SearchDialog::textChanged);
    connect(m_findPushButton, &QPushButton::clicked, this, &SearchDialog::find);
    connect(m_findAllPushButton, &QPushButton::clicked, this, &SearchDialog::findAll);
    connect(m_closePushButton, &QPushButton::clicked, this, &QDialog::close);
}

// The layout has no parent yet; the caller takes it over by adding it to its own. Placing the
// radio buttons makes the group boxes their parents, which the button groups of the constructor do
// not depend on.
QLayout* SearchDialog::createOptionsLayout()
{
    auto* directionGroupBox = new QGroupBox(this);
    directionGroupBox->setStyleSheet(QString::fromLatin1(GroupBoxStyleSheet));
    auto* directionLayout = new QHBoxLayout(directionGroupBox);
    directionLayout->addWidget(m_searchForwardRadioButton);
    directionLayout->addWidget(m_searchBackwardRadioButton);

    auto* caseGroupBox = new QGroupBox(this);
    caseGroupBox->setStyleSheet(QString::fromLatin1(GroupBoxStyleSheet));
    auto* caseLayout = new QHBoxLayout(caseGroupBox);
    caseLayout->addWidget(m_caseInsensitiveRadioButton);
    caseLayout->addWidget(m_caseSensitiveRadioButton);

    auto* layout = new QVBoxLayout;
    layout->addWidget(directionGroupBox);
    layout->addWidget(caseGroupBox);
    layout->addWidget(m_matchOnlyCompleteWordsCheckBox);
    return layout;
}

void SearchDialog::orderTabs(std::initializer_list<QWidget*> searchRows)
{
    QWidget* previous = nullptr;
    // Links each widget to the one before it. As previous is shared by both loops, the last widget
    // of the search rows is also linked to the first option; the very first widget has nothing
    // before it and is only remembered.
    const auto next = [&previous](QWidget* widget) {
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    };
    for (QWidget* widget : searchRows)
        next(widget);
    // The same order in which createOptionsLayout() places them, case-insensitive before
    // case-sensitive.
    for (QWidget* widget : std::initializer_list<QWidget*> {m_searchForwardRadioButton,
             m_searchBackwardRadioButton, m_caseInsensitiveRadioButton, m_caseSensitiveRadioButton,
             m_matchOnlyCompleteWordsCheckBox, m_closePushButton})
        next(widget);
}

QLayout* SearchDialog::createCloseLayout()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* buttonLayout = new QHBoxLayout;
    // Equal stretches on both sides keep the button in the middle.
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_closePushButton);
    buttonLayout->addStretch();

    auto* layout = new QVBoxLayout;
    layout->addWidget(line);
    layout->addLayout(buttonLayout);
    return layout;
}
