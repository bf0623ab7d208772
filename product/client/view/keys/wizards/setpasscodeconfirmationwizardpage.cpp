/*
 * Tells the user on the last page of the passcode wizard which of three cases holds: no passcode,
 * a valid one or an invalid one.
 */
#include "setpasscodeconfirmationwizardpage.h"

#include "setpasscodewizard.h"

#include <QTextEdit>

SetPasscodeConfirmationWizardPage::SetPasscodeConfirmationWizardPage(
    const QString& objectName, const QString& userName, SetPasscodeWizard* wizard)
    : SetPropertyConfirmationWizardPage(setpropertywizards::passcode, objectName, userName, wizard)
{ }

SetPasscodeConfirmationWizardPage::~SetPasscodeConfirmationWizardPage() = default;

void SetPasscodeConfirmationWizardPage::initializePage()
{
    // noPasscode is tested first and so wins whatever passcodeIsValid says. The names go in
    // escaped because the text is set as HTML.
    if (field(QStringLiteral("noPasscode")).toBool())
        textEdit()->setHtml(tr("NoPasscode").arg(escapedObjectName(), escapedUserName()));
    else if (field(QStringLiteral("passcodeIsValid")).toBool())
        textEdit()->setHtml(tr("ValidPasscode").arg(escapedObjectName(), escapedUserName()));
    else
        textEdit()->setHtml(tr("InvalidPasscode").arg(escapedObjectName(), escapedUserName()));
}

bool SetPasscodeConfirmationWizardPage::isComplete() const
{
    // Accepts the first two cases of initializePage(), so Finish is disabled just when the page
    // shows the invalid text.
    return field(QStringLiteral("noPasscode")).toBool() || field(QStringLiteral("passcodeIsValid")).toBool();
}
