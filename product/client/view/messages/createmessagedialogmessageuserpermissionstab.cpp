#include "createmessagedialogmessageuserpermissionstab.h"

#include "core/proxy/messagewriter.h"

#include <QCheckBox>
#include <QFormLayout>

namespace {

QCheckBox* newCheckBox(const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

CreateMessageDialogMessageUserPermissionsTab::CreateMessageDialogMessageUserPermissionsTab(
    qelt::data::Message* message, QWidget* parent)
    : QWidget(parent)
    , m_message(message)
    , m_replyCheckBox(newCheckBox("PermissionReply", this))
    , m_replyToAllCheckBox(newCheckBox("PermissionReplyAll", this))
    , m_forwardCheckBox(newCheckBox("PermissionForward", this))
{
    auto* layout = new QFormLayout(this);
    layout->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addRow(tr("PermissionReply"), m_replyCheckBox);
    layout->addRow(tr("PermissionReplyAll"), m_replyToAllCheckBox);
    layout->addRow(tr("PermissionForward"), m_forwardCheckBox);

    m_replyCheckBox->setChecked(true);
    m_replyToAllCheckBox->setChecked(true);
    setPermission(MessageProxy::PermissionReply, Qt::Checked);
    setPermission(MessageProxy::PermissionReplyAll, Qt::Checked);

    connect(m_replyCheckBox, &QCheckBox::stateChanged, this,
        &CreateMessageDialogMessageUserPermissionsTab::permissionReplyStateChanged);
    connect(m_replyToAllCheckBox, &QCheckBox::stateChanged, this,
        &CreateMessageDialogMessageUserPermissionsTab::permissionReplyToAllStateChanged);
    connect(m_forwardCheckBox, &QCheckBox::stateChanged, this,
        &CreateMessageDialogMessageUserPermissionsTab::permissionForwardToOthersStateChanged);
}

CreateMessageDialogMessageUserPermissionsTab::~CreateMessageDialogMessageUserPermissionsTab() = default;

void CreateMessageDialogMessageUserPermissionsTab::setPermission(int bit, int state)
{
    MessageWriter(*m_message).setPermission(static_cast<MessageProxy::Permission>(bit), state == Qt::Checked);
}

void CreateMessageDialogMessageUserPermissionsTab::permissionReplyStateChanged(int state)
{
    setPermission(MessageProxy::PermissionReply, state);
}

void CreateMessageDialogMessageUserPermissionsTab::permissionReplyToAllStateChanged(int state)
{
    setPermission(MessageProxy::PermissionReplyAll, state);
}

void CreateMessageDialogMessageUserPermissionsTab::permissionForwardToOthersStateChanged(int state)
{
    setPermission(MessageProxy::PermissionForward, state);
}

void CreateMessageDialogMessageUserPermissionsTab::messageReadOnlyStateChanged(int state)
{
    const bool readOnly = state == Qt::Checked;
    setPermission(MessageProxy::PermissionReply, readOnly ? Qt::Unchecked : Qt::Checked);
    setPermission(MessageProxy::PermissionReplyAll, readOnly ? Qt::Unchecked : Qt::Checked);
    m_replyCheckBox->setChecked(!readOnly);
    m_replyToAllCheckBox->setChecked(!readOnly);
    setPermission(MessageProxy::PermissionForward, Qt::Unchecked);
    m_forwardCheckBox->setChecked(false);
    for (QCheckBox* box : {m_replyCheckBox, m_replyToAllCheckBox, m_forwardCheckBox})
        box->setEnabled(!readOnly);
}
