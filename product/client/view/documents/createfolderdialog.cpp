/*
 * Builds its fields through the shared form and trims them on reading, not while the user types,
 * so a name of blanks alone comes back as an empty string.
 */
#include "createfolderdialog.h"

#include <QLineEdit>

CreateFolderDialog::CreateFolderDialog(QWidget* parent)
    : QDialog(parent)
    , m_form(this,
          {tr("CreateFolderDialogWindowTitle"), QStringLiteral(":icons/32x32/folder_add.png"),
              tr("FolderName:"), tr("FolderDescription:"), QStringLiteral("nameLineEdit")})
{ }

CreateFolderDialog::~CreateFolderDialog() = default;

QString CreateFolderDialog::getFolderName() const
{
    return m_form.firstLineEdit->text().trimmed();
}

QString CreateFolderDialog::getFolderDescription() const
{
    return m_form.secondLineEdit->text().trimmed();
}
