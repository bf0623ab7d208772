#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace qelt::data {
class Message;
}

// The General tab of the create-message dialog: the subject and the read-only box. It writes
// nothing into the message itself; the dialog stores the subject and the permission tabs follow
// the read-only box.
class CreateMessageDialogGeneralTab : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateMessageDialogGeneralTab)

public:
    CreateMessageDialogGeneralTab(qelt::data::Message* message, QWidget* parent);
    ~CreateMessageDialogGeneralTab() override;

    QLineEdit* getSubjectLineEdit() const { return m_subjectLineEdit; }

signals:
    void messageSubjectTextEdited(const QString& text);
    void messageReadOnlyStateChanged(int state);

private:
    qelt::data::Message* m_message; // not owned
    QLineEdit* m_subjectLineEdit;
    QCheckBox* m_readOnlyCheckBox;
};
