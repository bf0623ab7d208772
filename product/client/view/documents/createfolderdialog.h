#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name and the description of a new folder. The dialog checks nothing: the
// caller reads the trimmed texts after an accepted run and decides what to do with them.
class CreateFolderDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateFolderDialog)

public:
    explicit CreateFolderDialog(QWidget* parent);
    ~CreateFolderDialog() override;

    QString getFolderName() const;
    QString getFolderDescription() const;

private:
    QLabel* m_nameLabel;
    QLabel* m_descriptionLabel;
    QLineEdit* m_nameLineEdit;
    QLineEdit* m_descriptionLineEdit;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
