#pragma once

#include <QDialog>
#include <QTextCursor>
#include <QTextDocument>

#include <initializer_list>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

// The base of the find and replace dialogs: the search text, the direction, case and whole-word
// options, and the Find, Find All and Close buttons over one text edit. While the dialog is open
// it moves the text edit's cursor to the matches and highlights them; when it is destroyed the
// highlights go and the text edit's cursor is put back where it was when the dialog opened.
// Searching never wraps around the end of the document and never reports that nothing was found.
class SearchDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchDialog)

public:
    SearchDialog(QTextEdit& textEdit, QWidget* parent = nullptr);
    ~SearchDialog() override;

    // The document's find flags of the options.
    QTextDocument::FindFlags getFindFlags() const;

public slots:
    // Enables the direction buttons and Find exactly while the search text is not empty.
    virtual void textChanged(const QString& text);
    // The next match from the last one (or from the cursor) in the chosen direction.
    virtual void find();
    // Highlights every match of the document, searching forward from its start.
    virtual void findAll();
    virtual void connectSignals();

protected:
    // The find flags without the direction: Find All and Replace All always search forward.
    QTextDocument::FindFlags getForwardFindFlags() const;
    // The group boxes of the options and the dialog's frame, laid out by the derived dialogs.
    QLayout* createOptionsLayout();
    QLayout* createCloseLayout();
    // Tab goes through the search rows given, as they lie, then the options and Close.
    void orderTabs(std::initializer_list<QWidget*> searchRows);

    QLabel* m_findWhatLabel;
    QTextEdit& m_textEdit;
    QTextCursor m_savedCursor;
    QTextCursor m_searchCursor;
    QLineEdit* m_findWhatLineEdit;
    QRadioButton* m_searchForwardRadioButton;
    QRadioButton* m_searchBackwardRadioButton;
    QRadioButton* m_caseSensitiveRadioButton;
    QRadioButton* m_caseInsensitiveRadioButton;
    QCheckBox* m_matchOnlyCompleteWordsCheckBox;
    QPushButton* m_findPushButton;
    QPushButton* m_findAllPushButton;
    QPushButton* m_closePushButton;
};
