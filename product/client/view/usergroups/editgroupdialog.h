#pragma once

#include "creategroupdialog.h"

// The create-group dialog with its own title and icon, opened with a group's current name and
// description filled in.
class EditGroupDialog : public CreateGroupDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditGroupDialog)

public:
    explicit EditGroupDialog(QWidget* parent = nullptr);
    ~EditGroupDialog() override;

    void setGroupName(const QString& name);
    void setGroupDescription(const QString& description);
};
