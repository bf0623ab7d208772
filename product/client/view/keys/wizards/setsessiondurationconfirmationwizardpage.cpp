/*
 * Describes the chosen session duration and blocks Finish while a restriction is set with an
 * amount of zero. Both methods read the wizard's fields afresh, so the sentence matches the input
 * each time the page is entered.
 */
#include "setsessiondurationconfirmationwizardpage.h"

#include "setsessiondurationwizard.h"

#include <QTextEdit>

SetSessionDurationConfirmationWizardPage::SetSessionDurationConfirmationWizardPage(
    const QString& objectName, const QString& userName, SetSessionDurationWizard* wizard)
    : SetPropertyConfirmationWizardPage(setpropertywizards::sessionDuration, objectName, userName, wizard)
{ }

SetSessionDurationConfirmationWizardPage::~SetSessionDurationConfirmationWizardPage() = default;

void SetSessionDurationConfirmationWizardPage::initializePage()
{
    const unsigned int amount = field(QStringLiteral("durationSpinBox")).toUInt();
    if (field(QStringLiteral("restrictedDuration")).toBool() && amount != 0) {
        // The combo box field counts as minutes when 0 and as hours otherwise: an amount of 8 with
        // the value 1 reads as 8 hours.
        const QString unit
            = field(QStringLiteral("durationComboBox")).toUInt() != 0 ? tr("hours") : tr("minutes");
        textEdit()->setHtml(tr("RestrictedDuration")
                                .arg(escapedObjectName(), escapedUserName(), QString::number(amount), unit));
    } else {
        textEdit()->setHtml(tr("NoRestrictedDuration").arg(escapedObjectName(), escapedUserName()));
    }
}

// Without a restriction the amount does not matter. With one, 0 keeps Finish off and 1 is enough.
bool SetSessionDurationConfirmationWizardPage::isComplete() const
{
    return !field(QStringLiteral("restrictedDuration")).toBool()
        || field(QStringLiteral("durationSpinBox")).toUInt() != 0;
}
