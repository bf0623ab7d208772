#include "editgroupdialog.h"

#include "gui/itemicons.h"
#include "gui/utils.h"

#include <QIcon>
#include <QLineEdit>

EditGroupDialog::EditGroupDialog(QWidget* parent)
    : CreateGroupDialog(parent)
{
    setWindowTitle(tr("EditGroupDialogWindowTitle"));
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/users_edit.png")));
}

EditGroupDialog::~EditGroupDialog() = default;

// A text longer than the line edit takes is shown cut with an ellipsis, whole in its tooltip.
void EditGroupDialog::setGroupName(const QString& name)
{
    utils::SetShownText(m_groupNameLineEdit, name);
}

void EditGroupDialog::setGroupDescription(const QString& description)
{
    utils::SetShownText(m_groupDescriptionLineEdit, description);
}
