#include "createmessagedialogmessagecontentpermissionstab.h"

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

CreateMessageDialogMessageContentPermissionsTab::CreateMessageDialogMessageContentPermissionsTab(
    qelt::data::Message* message, QWidget* parent)
    : QWidget(parent)
    , m_message(message)
    , m_viewCheckBox(newCheckBox("PermissionViewMessageContents", this))
    , m_copyCheckBox(newCheckBox("PermissionCopyMessageContentsToClipboard", this))
    , m_exportTextCheckBox(newCheckBox("PermissionExportMessageContentsToTextFile", this))
    , m_exportPdfCheckBox(newCheckBox("PermissionExportMessageContentsToPdfFile", this))
    , m_printCheckBox(newCheckBox("PermissionPrintMessageContents", this))
    , m_searchCheckBox(newCheckBox("PermissionSearchMessageContents", this))
{
    auto* layout = new QFormLayout(this);
    layout->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addRow(tr("PermissionViewMessageContents"), m_viewCheckBox);
    layout->addRow(tr("PermissionCopyMessageContentsToClipboard"), m_copyCheckBox);
    layout->addRow(tr("PermissionExportMessageContentsToTextFile"), m_exportTextCheckBox);
    layout->addRow(tr("PermissionExportMessageContentsToPdfFile"), m_exportPdfCheckBox);
    layout->addRow(tr("PermissionPrintMessageContents"), m_printCheckBox);
    layout->addRow(tr("PermissionSearchMessageContents"), m_searchCheckBox);

    m_viewCheckBox->setChecked(true);
    m_searchCheckBox->setChecked(true);
    setPermission(MessageProxy::PermissionView, Qt::Checked);
    setPermission(MessageProxy::PermissionSearch, Qt::Checked);

    connect(m_viewCheckBox, &QCheckBox::stateChanged, this,
        &CreateMessageDialogMessageContentPermissionsTab::permissionViewMessageContentsStateChanged);
    connect(m_copyCheckBox, &QCheckBox::stateChanged, this,
        &CreateMessageDialogMessageContentPermissionsTab::
            permissionCopyMessageContentsToClipboardStateChanged);
    connect(m_exportTextCheckBox, &QCheckBox::stateChanged, this,
        &CreateMessageDialogMessageContentPermissionsTab::
            permissionExportMessageContentsToTextFileStateChanged);
    connect(m_exportPdfCheckBox, &QCheckBox::stateChanged, this,
        &CreateMessageDialogMessageContentPermissionsTab::
            permissionExportMessageContentsToPdfFileStateChanged);
    connect(m_printCheckBox, &QCheckBox::stateChanged, this,
        &CreateMessageDialogMessageContentPermissionsTab::permissionPrintMessageContentsStateChanged);
    connect(m_searchCheckBox, &QCheckBox::stateChanged, this,
        &CreateMessageDialogMessageContentPermissionsTab::permissionSearchMessageContentsStateChanged);
}

CreateMessageDialogMessageContentPermissionsTab::~CreateMessageDialogMessageContentPermissionsTab() = default;

void CreateMessageDialogMessageContentPermissionsTab::setPermission(int bit, int state)
{
    MessageWriter(*m_message).setPermission(static_cast<MessageProxy::Permission>(bit), state == Qt::Checked);
}

void CreateMessageDialogMessageContentPermissionsTab::permissionViewMessageContentsStateChanged(int state)
{
    setPermission(MessageProxy::PermissionView, state);
}

void CreateMessageDialogMessageContentPermissionsTab::permissionCopyMessageContentsToClipboardStateChanged(
    int state)
{
    setPermission(MessageProxy::PermissionCopyToClipboard, state);
}

void CreateMessageDialogMessageContentPermissionsTab::permissionExportMessageContentsToTextFileStateChanged(
    int state)
{
    setPermission(MessageProxy::PermissionExportText, state);
}

void CreateMessageDialogMessageContentPermissionsTab::permissionExportMessageContentsToPdfFileStateChanged(
    int state)
{
    setPermission(MessageProxy::PermissionExportPdf, state);
}

void CreateMessageDialogMessageContentPermissionsTab::permissionPrintMessageContentsStateChanged(int state)
{
    setPermission(MessageProxy::PermissionPrint, state);
}

void CreateMessageDialogMessageContentPermissionsTab::permissionSearchMessageContentsStateChanged(int state)
{
    setPermission(MessageProxy::PermissionSearch, state);
}

void CreateMessageDialogMessageContentPermissionsTab::messageReadOnlyStateChanged(int state)
{
    // Whatever the new state, the contents may then be viewed and nothing more; clearing the box
    // again does not bring the other permissions back.
    setPermission(MessageProxy::PermissionView, Qt::Checked);
    for (const MessageProxy::Permission bit :
        {MessageProxy::PermissionCopyToClipboard, MessageProxy::PermissionExportText,
            MessageProxy::PermissionExportPdf, MessageProxy::PermissionPrint, MessageProxy::PermissionSearch})
        setPermission(bit, Qt::Unchecked);
    m_viewCheckBox->setChecked(true);
    for (QCheckBox* box :
        {m_copyCheckBox, m_exportTextCheckBox, m_exportPdfCheckBox, m_printCheckBox, m_searchCheckBox})
        box->setChecked(false);
    const bool enabled = state != Qt::Checked;
    for (QCheckBox* box : {m_viewCheckBox, m_copyCheckBox, m_exportTextCheckBox, m_exportPdfCheckBox,
             m_printCheckBox, m_searchCheckBox})
        box->setEnabled(enabled);
}
