#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QTextEdit;

// A read-only viewer of a block of plain text under a heading, with one OK button; the About
// box shows the licence text in it. Run it with modal::exec().
class TextDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextDialog)

public:
    TextDialog(QWidget* parent, const QString& title, const QString& heading, const QString& text);
    ~TextDialog() override;

private:
    QLabel* m_heading;
    QTextEdit* m_text;
    QDialogButtonBox* m_buttonBox;
};
