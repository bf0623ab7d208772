#pragma once

#include "searchdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The modal Find and Replace dialog of the text editor. Replace changes the text edit's current
// selection, whatever it holds; Replace All replaces every match from the start of the document,
// never searching the text it has just inserted again.
class ReplaceDialog : public SearchDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReplaceDialog)

public:
    ReplaceDialog(QTextEdit& textEdit, QWidget* parent = nullptr);
    ~ReplaceDialog() override;

protected slots:
    virtual void initializeLayout();
    virtual void replace();
    virtual void replaceAll();

private:
    QLabel* m_replaceWithLabel;
    QPushButton* m_replacePushButton;
    QPushButton* m_replaceAllPushButton;
    QLineEdit* m_replaceWithLineEdit;
};
