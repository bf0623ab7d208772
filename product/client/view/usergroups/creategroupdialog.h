#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name and the description of a new user group. The dialog only collects the two
// texts; the window that runs it decides what to send.
class CreateGroupDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateGroupDialog)

public:
    explicit CreateGroupDialog(QWidget* parent = nullptr);
    ~CreateGroupDialog() override;

    // The texts of the two edits without white space at either end, whatever the dialog ended with.
    QString getGroupName() const;
    QString getGroupDescription() const;

protected:
    QLabel* m_groupNameLabel;
    QLabel* m_groupDescriptionLabel;
    QLineEdit* m_groupNameLineEdit;
    QLineEdit* m_groupDescriptionLineEdit;
    QPushButton* m_okPushButton;
    QPushButton* m_cancelPushButton;
    QFrame* m_separator;
};
