#pragma once

#include <QWidget>

class QCheckBox;

namespace qelt::data {
class Message;
}

// The tab of the create-message dialog with what recipients may answer: reply, reply to all,
// forward to others. Each box sets or clears its permission bit of the message at once; reply and
// reply to all start ticked. A read-only message may not be answered at all.
class CreateMessageDialogMessageUserPermissionsTab : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateMessageDialogMessageUserPermissionsTab)

public:
    CreateMessageDialogMessageUserPermissionsTab(qelt::data::Message* message, QWidget* parent);
    ~CreateMessageDialogMessageUserPermissionsTab() override;

public slots:
    void permissionReplyStateChanged(int state);
    void permissionReplyToAllStateChanged(int state);
    void permissionForwardToOthersStateChanged(int state);
    void messageReadOnlyStateChanged(int state);

private:
    void setPermission(int bit, int state);

    qelt::data::Message* m_message; // not owned
    QCheckBox* m_replyCheckBox;
    QCheckBox* m_replyToAllCheckBox;
    QCheckBox* m_forwardCheckBox;
};
