#pragma once

#include <QDialog>
#include <QMap>
#include <QSet>
#include <QString>
#include <QTextCursor>

class Hunspell;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

// Walks through the document of a text edit word by word, from its start, and stops at every
// word the process's spell checker rejects, with the checker's suggestions and the choices
// Ignore, Ignore All, Change, Change All and Add to Dictionary. Words ignored with Ignore All
// (and those added to the dictionary) count as correct in every later check of the process once
// the dialog is destroyed. Every replacement goes through the document, so it can be undone.
class SpellCheckerDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpellCheckerDialog)

public:
    // Opens on the first rejected word, or on the completion message.
    SpellCheckerDialog(QTextEdit& textEdit, QWidget* parent = nullptr);
    ~SpellCheckerDialog() override;

public slots:
    void ignore();
    void ignoreAll();
    void change();
    void changeAll();
    void addToDictionary();

private:
    // Runs from the walking cursor to the next rejected word, or to the end of the document.
    void checkSpelling();
    // The step on the word the walking cursor selects: skip it, change it as Change All said,
    // or stop on it (false).
    bool checkWord(Hunspell* engine, const QString& word);
    bool isSkipped(Hunspell* engine, const QString& word) const;
    // Moves the walking cursor to the start of the next word; false at the end of the document.
    bool moveToNextWord();
    static bool isAccepted(Hunspell* engine, const QString& word);

    QTextEdit& m_textEdit;
    QTextCursor m_cursor;
    QSet<QString> m_ignoreAllWords;
    QMap<QString, QString> m_changeAllWords;
    QListWidget* m_suggestionListWidget;
    QLabel* m_wordLabel;
    QPushButton* m_ignorePushButton;
    QPushButton* m_ignoreAllPushButton;
    QPushButton* m_changePushButton;
    QPushButton* m_changeAllPushButton;
    QPushButton* m_addToDictionaryPushButton;
    QPushButton* m_closePushButton;
};
