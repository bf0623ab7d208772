/*
 * Leaves the widgets to the shared form and reads its two line edits only when asked, trimmed at
 * both ends, so a name of blanks alone comes back empty.
 */
#include "createdocumentdialog.h"

#include <QLineEdit>

CreateDocumentDialog::CreateDocumentDialog(QWidget* parent)
    : QDialog(parent)
    , m_form(this,
          {tr("CreateDocumentDialogWindowTitle"), QStringLiteral(":icons/32x32/document_empty_add.png"),
              tr("DocumentName:"), tr("DocumentDescription:"), QStringLiteral("nameLineEdit")})
{ }

CreateDocumentDialog::~CreateDocumentDialog() = default;

QString CreateDocumentDialog::getDocumentName() const
{
    return m_form.firstLineEdit->text().trimmed();
}

QString CreateDocumentDialog::getDocumentDescription() const
{
    return m_form.secondLineEdit->text().trimmed();
}
