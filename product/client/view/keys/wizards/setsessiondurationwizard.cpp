/*
 * Builds the pages of the session duration wizard and hands out the restriction flag, the amount
 * and the unit as the fields hold them, without combining them into one duration.
 */
#include "setsessiondurationwizard.h"

#include "client/view/keys/pages/selectsessiondurationwizardpage.h"
#include "setsessiondurationconfirmationwizardpage.h"
#include "setsessiondurationintroductionwizardpage.h"

SetSessionDurationWizard::SetSessionDurationWizard(
    const QString& objectName, const QString& userName, QWidget* parent)
    : SetPropertyWizard(setpropertywizards::sessionDuration, objectName, userName, parent)
    , m_introductionPage(new SetSessionDurationIntroductionWizardPage(objectName, userName, this))
    , m_propertyPage(new SelectSessionDurationWizardPage(this))
    , m_confirmationPage(new SetSessionDurationConfirmationWizardPage(objectName, userName, this))
{
    addPages(m_introductionPage, m_propertyPage, m_confirmationPage);
}

SetSessionDurationWizard::~SetSessionDurationWizard() = default;

bool SetSessionDurationWizard::restrictedDuration() const
{
    return field(QStringLiteral("restrictedDuration")).toBool();
}

// After Finish, 0 is possible only when restrictedDuration() is false, because the confirmation
// page refuses it otherwise.
int SetSessionDurationWizard::durationSpinBox() const
{
    return field(QStringLiteral("durationSpinBox")).toInt();
}

// The unit of durationSpinBox(): the confirmation page words 0 as minutes and other values as
// hours.
int SetSessionDurationWizard::durationComboBox() const
{
    return field(QStringLiteral("durationComboBox")).toInt();
}
