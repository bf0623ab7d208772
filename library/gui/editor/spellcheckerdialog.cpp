/*
 * Walks through the document from its start and stops at each word that the Hunspell engine
 * rejects, until the user settles it with a button. m_cursor selects the word in question.
 * checkSpelling() runs the walk until checkWord() asks for a decision or the document ends; the
 * slots act on the word, step on with moveToNextWord() and start checkSpelling() again. Choices
 * for all occurrences are kept in m_ignoreAllWords and m_changeAllWords, and the destructor passes
 * the ignored words to the engine.
 */
#include "spellcheckerdialog.h"

#include "gui/dictionaryentry.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/spellchecker.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtGlobal>

#include <hunspell/hunspell.hxx>

#include <string>
#include <vector>

namespace {

// The characters that QTextCursor takes for words of their own when it moves by words.
bool isWordSeparator(QChar c)
{
    // Characters missing from this list belong to the word around them: "foo_bar" is one word,
    // "foo-bar" is three pieces.
    switch (c.unicode()) {
    case '.':
    case ',':
    case '?':
    case '!':
    case '@':
    case '#':
    case '$':
    case ':':
    case ';':
    case '-':
    case '<':
    case '>':
    case '[':
    case ']':
    case '(':
    case ')':
    case '{':
    case '}':
    case '=':
    case '/':
    case '+':
    case '%':
    case '&':
    case '^':
    case '*':
    case '\'':
    case '"':
    case '`':
    case '~':
    case '|':
    case '\\':
        return true;
    default:
        return false;
    }
}

// Where QTextCursor::EndOfWord leads from a position in a paragraph's text: over a run of
// separators, or else up to the next white space or separator; at the paragraph's end nowhere.
int endOfWord(const QString& text, int from, int length)
{
    // Also keeps the reads of text[from] below inside the text.
    if (from >= length)
        return from;
    // A run of separators is a piece of its own. "don't" splits at 3 and 4, into "don", the
    // apostrophe and "t".
    if (isWordSeparator(text[from])) {
        ++from;
        while (from < length && isWordSeparator(text[from]))
            ++from;
        return from;
    }
    // From white space this loop does not move, and the word found is empty.
    while (from < length && !text[from].isSpace() && !isWordSeparator(text[from]))
        ++from;
    return from;
}

} // namespace

SpellCheckerDialog::SpellCheckerDialog(QTextEdit& textEdit, QWidget* parent)
    : QDialog(parent)
    , m_textEdit(textEdit)
    , m_cursor(textEdit.document())
    , m_suggestionListWidget(new QListWidget(this))
    , m_wordLabel(new QLabel(this))
    , m_ignorePushButton(new QPushButton(Linguist::tr("Ignore"), this))
    , m_ignoreAllPushButton(new QPushButton(Linguist::tr("IgnoreAll"), this))
    , m_changePushButton(new QPushButton(Linguist::tr("Change"), this))
    , m_changeAllPushButton(new QPushButton(Linguist::tr("ChangeAll"), this))
    , m_addToDictionaryPushButton(new QPushButton(tr("AddToDictionary"), this))
    , m_closePushButton(new QPushButton(Linguist::tr("Close"), this))
{
    setWindowTitle(tr("SpellCheckerDialogWindowTitle"));
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/spellcheck.png")));
    m_suggestionListWidget->setObjectName(QStringLiteral("suggestionListWidget"));
    m_suggestionListWidget->setAccessibleName(tr("SuggestionsName"));
    m_wordLabel->setObjectName(QStringLiteral("wordLabel"));
    // The rejected word stands out in bold, at the size of the user's font.
    QFont bold;
    bold.setBold(true);
    m_wordLabel->setFont(bold);
    // The word comes from the document and is shown as it stands, not read as markup.
    m_wordLabel->setTextFormat(Qt::PlainText);
    m_ignorePushButton->setObjectName(QStringLiteral("ignorePushButton"));
    m_ignoreAllPushButton->setObjectName(QStringLiteral("ignoreAllPushButton"));
    m_changePushButton->setObjectName(QStringLiteral("changePushButton"));
    m_changeAllPushButton->setObjectName(QStringLiteral("changeAllPushButton"));
    m_addToDictionaryPushButton->setObjectName(QStringLiteral("addToDictionaryPushButton"));
    m_closePushButton->setObjectName(QStringLiteral("closePushButton"));

    auto* buttonLayout = new QVBoxLayout;
    buttonLayout->addWidget(m_ignorePushButton);
    buttonLayout->addWidget(m_ignoreAllPushButton);
    buttonLayout->addWidget(m_changePushButton);
    buttonLayout->addWidget(m_changeAllPushButton);
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_addToDictionaryPushButton);
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_closePushButton);

    auto* wordLayout = new QHBoxLayout;
    wordLayout->addWidget(m_suggestionListWidget);
    wordLayout->addStretch();
    wordLayout->addLayout(buttonLayout);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_wordLabel);
    layout->addLayout(wordLayout);

    connect(m_ignorePushButton, &QPushButton::clicked, this, &SpellCheckerDialog::ignore);
    connect(m_ignoreAllPushButton, &QPushButton::clicked, this, &SpellCheckerDialog::ignoreAll);
    connect(m_changePushButton, &QPushButton::clicked, this, &SpellCheckerDialog::change);
    connect(m_changeAllPushButton, &QPushButton::clicked, this, &SpellCheckerDialog::changeAll);
    connect(m_addToDictionaryPushButton, &QPushButton::clicked, this, &SpellCheckerDialog::addToDictionary);
    connect(m_closePushButton, &QPushButton::clicked, this, &QDialog::close);

    // m_cursor is separate from the text edit's own cursor, which moves only when checkWord()
    // shows a word. The first word has to be selected before the walk starts.
    m_cursor.movePosition(QTextCursor::Start);
    m_cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    // Comes last because it uses the label, the list and the buttons. The dialog thus opens on the
    // first rejected word, or with the message that the check is complete.
    checkSpelling();
}

SpellCheckerDialog::~SpellCheckerDialog()
{
    Hunspell* engine = SpellChecker::instance()->getSpellChecker();
    if (!engine)
        return;
    // Hunspell takes these words into its dictionary in memory, so later checks with the same
    // engine accept them; no dictionary file is written. During the walk m_ignoreAllWords alone
    // covers them.
    for (const QString& word : qAsConst(m_ignoreAllWords))
        engine->add(word.toStdString());
}

void SpellCheckerDialog::ignore()
{
    moveToNextWord();
    checkSpelling();
}

void SpellCheckerDialog::ignoreAll()
{
    // Has to come before ignore(), which puts the next rejected word or the final message into the
    // label.
    m_ignoreAllWords.insert(m_wordLabel->text());
    ignore();
}

void SpellCheckerDialog::change()
{
    const QListWidgetItem* suggestion = m_suggestionListWidget->currentItem();
    // Overwrites the selected word and leaves the cursor behind the new text, so the replacement
    // is not checked again. Without a current suggestion the word stays and the walk just goes on.
    if (suggestion)
        m_cursor.insertText(suggestion->text());
    moveToNextWord();
    checkSpelling();
}

void SpellCheckerDialog::changeAll()
{
    const QListWidgetItem* suggestion = m_suggestionListWidget->currentItem();
    // Noted before change() replaces the label's text. change() handles this occurrence, and
    // checkWord() replaces the later ones when the walk meets them.
    if (suggestion)
        m_changeAllWords.insert(m_wordLabel->text(), suggestion->text());
    change();
}

void SpellCheckerDialog::addToDictionary()
{
    SpellChecker::instance()->addDictionaryEntry(DictionaryEntry(
        m_wordLabel->text().toStdString(), std::string(), std::string(), DictionaryEntry::UserAccess));
    // The word also goes into the ignored ones, so this walk passes over it whatever the engine
    // makes of the new entry.
    ignoreAll();
}

void SpellCheckerDialog::checkSpelling()
{
    // Everything starts empty and disabled; checkWord() enables what fits the word it stops on,
    // and after the last word it all stays disabled.
    m_suggestionListWidget->clear();
    m_ignorePushButton->setEnabled(false);
    m_ignoreAllPushButton->setEnabled(false);
    m_changePushButton->setEnabled(false);
    m_changeAllPushButton->setEnabled(false);
    m_addToDictionaryPushButton->setEnabled(false);

    // Words are read straight from their paragraph's text, with the boundaries the cursor would
    // find, and from one paragraph on to the next; the cursor itself, whose every move works out
    // where it stands on screen, moves only where the walk changes a word, stops on one, or
    // meets what is not a plain run of paragraphs (a table's edge, a selection across
    // paragraphs).
    Hunspell* const engine = SpellChecker::instance()->getSpellChecker();
    const QTextDocument* const document = m_cursor.document();
    // The count includes the separator that ends the last paragraph: "Hello" counts 6 characters,
    // and the last position is 5.
    const int documentEnd = document->characterCount() - 1;
    int anchor = m_cursor.anchor();
    int position = m_cursor.position();
    for (;;) {
        // The word starts at the anchor: a document of one word ends where that word ends.
        if (anchor >= documentEnd) {
            // Leaves m_cursor where the walk ended. The text edit's own cursor is not moved.
            m_cursor.setPosition(anchor);
            m_cursor.setPosition(position, QTextCursor::KeepAnchor);
            m_wordLabel->setText(tr("SpellCheckComplete"));
            return;
        }

        const QTextBlock block = document->findBlock(anchor);
        const int blockStart = block.position();
        // The length of a block includes its closing separator, which is no part of the text.
        const int blockLength = block.length() - 1;
        const bool inOneBlock = position <= blockStart + blockLength;
        if (inOneBlock) {
            const QString text = block.text();
            const QTextLayout* const layout = block.layout();
            // From here on positions are relative to the paragraph, as its text and layout count
            // them. After moveToNextWord() anchor and position are equal, and the word's end is
            // searched from there.
            int wordStart = anchor - blockStart;
            int from = position - blockStart;
            int wordEnd = endOfWord(text, from, blockLength);
            // In "The cat sat", if all words are accepted, the walk takes 0 to 3, 4 to 7 and 8 to
            // 11. It stops at 11, the paragraph's end, because the last word also decides how to
            // go on to the next paragraph.
            while (wordEnd < blockLength && isSkipped(engine, text.mid(wordStart, wordEnd - wordStart))) {
                wordStart = from = layout->nextCursorPosition(wordEnd, QTextLayout::SkipWords);
                wordEnd = endOfWord(text, from, blockLength);
            }
            anchor = blockStart + wordStart;
            position = blockStart + wordEnd;
            // At the paragraph's end: on into the next one when it follows at once.
            const QTextBlock next = block.next();
            // Only a last word that can be skipped lets the walk pass to the next paragraph here.
            // For "ab" at the document's start the end is 2 and the next paragraph starts at 3.
            if (wordEnd == blockLength && next.isValid() && next.position() == position + 1
                && isSkipped(engine, text.mid(wordStart, wordEnd - wordStart))) {
                // An empty selection at the start of the next paragraph. The test at the top of
                // the loop then ends the walk if that is the document's end.
                anchor = position = next.position();
                continue;
            }
        }

        // The first call moves both ends of the selection, the second only the position, so the
        // cursor selects exactly the word found.
        m_cursor.setPosition(anchor);
        m_cursor.setPosition(position, QTextCursor::KeepAnchor);
        if (!inOneBlock)
            m_cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        // False means that the word is on show and waits for a button; that button's slot starts
        // the walk again.
        if (!checkWord(engine, m_cursor.selectedText()))
            return;
        // checkWord() has moved the cursor on and may have changed the text, so the places are
        // read from the cursor again.
        anchor = m_cursor.anchor();
        position = m_cursor.position();
    }
}

// The length is tested first, so single characters, lone separators among them, never reach the
// engine. Longer runs such as "..." are looked up like words.
bool SpellCheckerDialog::isSkipped(Hunspell* engine, const QString& word) const
{
    // An empty selection holds no word at all.
    return word.size() <= 1 || isAccepted(engine, word) || m_ignoreAllWords.contains(word);
}

// Returns true when the word is settled and the cursor has moved on, false when the user has to
// decide. Ignored words are tested before the words to change.
bool SpellCheckerDialog::checkWord(Hunspell* engine, const QString& word)
{
    if (isSkipped(engine, word)) {
        moveToNextWord();
        return true;
    }
    // The lookup is exact, so "Teh" is not changed by an entry for "teh".
    const auto mapping = m_changeAllWords.constFind(word);
    if (mapping != m_changeAllWords.constEnd()) {
        m_cursor.insertText(mapping.value());
        moveToNextWord();
        return true;
    }

    // Gives the text edit the selection, so the user sees the word in its context.
    m_textEdit.setTextCursor(m_cursor);
    m_textEdit.ensureCursorVisible();
    m_wordLabel->setText(word);
    if (engine) {
        for (const std::string& suggestion : engine->suggest(word.toStdString()))
            m_suggestionListWidget->addItem(QString::fromStdString(suggestion));
    }
    m_ignorePushButton->setEnabled(true);
    m_ignoreAllPushButton->setEnabled(true);
    m_addToDictionaryPushButton->setEnabled(true);
    // Change and Change All need a suggestion to insert. The first one is made current, so they
    // work without a choice in the list.
    if (m_suggestionListWidget->count() > 0) {
        m_suggestionListWidget->setCurrentRow(0);
        m_changePushButton->setEnabled(true);
        m_changeAllPushButton->setEnabled(true);
    }
    return false;
}

bool SpellCheckerDialog::moveToNextWord()
{
    const int before = m_cursor.position();
    m_cursor.movePosition(QTextCursor::NextWord);
    // A position from which the next word cannot be reached must not stop the walk.
    if (m_cursor.position() <= before && !m_cursor.atEnd()) {
        // Goes back and takes a single step forward, so the position grows with each call as long
        // as the document has not ended. Otherwise the loop in checkSpelling() could meet the same
        // place for ever.
        m_cursor.setPosition(before);
        m_cursor.movePosition(QTextCursor::NextCharacter);
    }
    return !m_cursor.atEnd();
}

bool SpellCheckerDialog::isAccepted(Hunspell* engine, const QString& word)
{
    // Without a loaded dictionary there is nothing to check against.
    if (!engine)
        return true;
    // toStdString() passes the word as UTF-8, the encoding in which checkWord() also reads the
    // suggestions back.
    return engine->spell(word.toStdString());
}
