#pragma once

#include <QDialog>

class CreateMessageDialogGeneralTab;
class CreateMessageDialogMessageContentPermissionsTab;
class CreateMessageDialogMessageUserPermissionsTab;
class QDialogButtonBox;
class QPushButton;
class QTabWidget;

namespace qelt::data {
class Message;
}

// The dialog in which the user starts a new message: its subject and what its recipients may do
// with it. It edits the caller's message in place — the subject, trimmed, and the permission bits
// (view, search, reply and reply to all unless the user changes them) — and has no result of its
// own: after an accepted modal::exec() the caller sends the message, after a rejected one it drops it.
// OK is enabled while the subject holds more than blanks. The message must outlive the dialog.
class CreateMessageDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateMessageDialog)

public:
    CreateMessageDialog(qelt::data::Message* message, QWidget* parent);
    ~CreateMessageDialog() override;

public slots:
    void messageSubjectTextEdited(const QString& text);

private:
    qelt::data::Message* m_message; // not owned
    QTabWidget* m_tabWidget;
    QDialogButtonBox* m_buttonBox;
    CreateMessageDialogGeneralTab* m_generalTab;
    CreateMessageDialogMessageContentPermissionsTab* m_contentPermissionsTab;
    CreateMessageDialogMessageUserPermissionsTab* m_userPermissionsTab;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
