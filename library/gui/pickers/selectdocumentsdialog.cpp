/*
 * Wraps the document picker in a dialog and passes the host's calls on to it. The picker reports
 * its state through setMode, and the dialog translates two of those modes into the state of the Ok
 * button.
 */
#include "selectdocumentsdialog.h"

#include "selectdocumentswidget.h"

#include <QDialogButtonBox>
#include <QPushButton>

SelectDocumentsDialog::SelectDocumentsDialog(QWidget* parent)
    : AbstractSelectionDialog(
        [](QWidget* dialog) -> AbstractSelectionWidget* { return new SelectDocumentsWidget(dialog); },
        tr("SelectDocumentsDialogWindowTitle"), QStringLiteral(":icons/32x32/documents_empty.png"), parent)
{
    // Unlike the user picker's, this Ok follows the selected list.
    connect(documents(), &SelectDocumentsWidget::setMode, this, &SelectDocumentsDialog::setMode);
    // Nothing is selected at the start, so Ok waits for the first modeSelectedListed.
    buttonBox()->button(QDialogButtonBox::Ok)->setEnabled(false);
}

SelectDocumentsDialog::~SelectDocumentsDialog() = default;

SelectDocumentsWidget* SelectDocumentsDialog::documents() const
{
    // The cast holds because the factory given to the base class in the constructor creates a
    // SelectDocumentsWidget.
    return static_cast<SelectDocumentsWidget*>(picker());
}

void SelectDocumentsDialog::setUserId(int userId)
{
    documents()->setUserId(userId);
}

void SelectDocumentsDialog::addExcludedDocument(int documentId)
{
    documents()->addExcludedDocument(documentId);
}

qelt::data::Documents SelectDocumentsDialog::selectedDocuments() const
{
    return documents()->selectedDocuments();
}

void SelectDocumentsDialog::setMode(int mode)
{
    // Other modes, such as those of the folder list, leave Ok as it is.
    if (mode == documents()->modeNoSelected)
        buttonBox()->button(QDialogButtonBox::Ok)->setEnabled(false);
    else if (mode == documents()->modeSelectedListed)
        buttonBox()->button(QDialogButtonBox::Ok)->setEnabled(true);
}
