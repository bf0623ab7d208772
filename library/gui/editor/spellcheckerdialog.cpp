#include "spellcheckerdialog.h"

#include "gui/dictionaryentry.h"
#include "gui/linguist.h"
#include "gui/spellchecker.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtGlobal>

#include <hunspell/hunspell.hxx>

#include <string>
#include <vector>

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
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/spellcheck.png")));
    m_suggestionListWidget->setObjectName(QStringLiteral("suggestionListWidget"));
    m_wordLabel->setObjectName(QStringLiteral("wordLabel"));
    m_wordLabel->setStyleSheet(QStringLiteral("QLabel { font-size: 14px; }"));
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

    m_cursor.movePosition(QTextCursor::Start);
    m_cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    checkSpelling();
}

SpellCheckerDialog::~SpellCheckerDialog()
{
    Hunspell* engine = SpellChecker::instance()->getSpellChecker();
    if (!engine)
        return;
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
    m_ignoreAllWords.insert(m_wordLabel->text());
    ignore();
}

void SpellCheckerDialog::change()
{
    const QListWidgetItem* suggestion = m_suggestionListWidget->currentItem();
    if (suggestion)
        m_cursor.insertText(suggestion->text());
    moveToNextWord();
    checkSpelling();
}

void SpellCheckerDialog::changeAll()
{
    const QListWidgetItem* suggestion = m_suggestionListWidget->currentItem();
    if (suggestion)
        m_changeAllWords.insert(m_wordLabel->text(), suggestion->text());
    change();
}

void SpellCheckerDialog::addToDictionary()
{
    SpellChecker::instance()->addDictionaryEntry(
        DictionaryEntry(m_wordLabel->text().toStdString(), std::string(), std::string(), DictionaryEntry::UserAccess));
    ignoreAll();
}

void SpellCheckerDialog::checkSpelling()
{
    for (;;) {
        m_suggestionListWidget->clear();
        m_ignorePushButton->setEnabled(false);
        m_ignoreAllPushButton->setEnabled(false);
        m_changePushButton->setEnabled(false);
        m_changeAllPushButton->setEnabled(false);
        m_addToDictionaryPushButton->setEnabled(false);

        // The word starts at the anchor: a document of one word ends where that word ends.
        QTextCursor wordStart(m_cursor);
        wordStart.setPosition(m_cursor.anchor());
        if (wordStart.atEnd()) {
            m_wordLabel->setText(tr("SpellCheckComplete"));
            return;
        }

        m_cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        m_textEdit.setTextCursor(m_cursor);
        m_textEdit.ensureCursorVisible();
        const QString word = m_cursor.selectedText();

        // An empty selection holds no word at all.
        if (word.size() <= 1 || isAccepted(word) || m_ignoreAllWords.contains(word)) {
            m_wordLabel->clear();
            moveToNextWord();
            continue;
        }
        const auto mapping = m_changeAllWords.constFind(word);
        if (mapping != m_changeAllWords.constEnd()) {
            m_cursor.insertText(mapping.value());
            moveToNextWord();
            continue;
        }

        m_wordLabel->setText(word);
        if (Hunspell* engine = SpellChecker::instance()->getSpellChecker()) {
            for (const std::string& suggestion : engine->suggest(word.toStdString()))
                m_suggestionListWidget->addItem(QString::fromStdString(suggestion));
        }
        m_ignorePushButton->setEnabled(true);
        m_ignoreAllPushButton->setEnabled(true);
        m_addToDictionaryPushButton->setEnabled(true);
        if (m_suggestionListWidget->count() > 0) {
            m_suggestionListWidget->setCurrentRow(0);
            m_changePushButton->setEnabled(true);
            m_changeAllPushButton->setEnabled(true);
        }
        return;
    }
}

bool SpellCheckerDialog::moveToNextWord()
{
    const int before = m_cursor.position();
    m_cursor.movePosition(QTextCursor::NextWord);
    // A position from which the next word cannot be reached must not stop the walk.
    if (m_cursor.position() <= before && !m_cursor.atEnd()) {
        m_cursor.setPosition(before);
        m_cursor.movePosition(QTextCursor::NextCharacter);
    }
    return !m_cursor.atEnd();
}

bool SpellCheckerDialog::isAccepted(const QString& word) const
{
    Hunspell* engine = SpellChecker::instance()->getSpellChecker();
    // Without a loaded dictionary there is nothing to check against.
    if (!engine)
        return true;
    return engine->spell(word.toStdString());
}
