/*
 * Lets the user change a key's active hours and hands the choice out: the accessors read the
 * wizard's fields by name at each call, so no copy can go stale. The confirmation page compares
 * keyRegion() with the region stored by setExpirationDay() to decide whether it must mention the
 * expiration day.
 */
#include "setactivehourswizard.h"

#include "client/view/keys/keypropertyvalues.h"
#include "client/view/keys/pages/selectactivehourswizardpage.h"
#include "setactivehoursconfirmationwizardpage.h"
#include "setactivehoursintroductionwizardpage.h"

SetActiveHoursWizard::SetActiveHoursWizard(
    const QString& objectName, const QString& userName, QWidget* parent)
    : SetPropertyWizard(setpropertywizards::activeHours, objectName, userName, parent)
    , m_introductionPage(new SetActiveHoursIntroductionWizardPage(objectName, userName, this))
    , m_propertyPage(new SelectActiveHoursWizardPage(this))
    , m_confirmationPage(new SetActiveHoursConfirmationWizardPage(objectName, userName, this))
{
    addPages(m_introductionPage, m_propertyPage, m_confirmationPage);
}

SetActiveHoursWizard::~SetActiveHoursWizard() = default;

bool SetActiveHoursWizard::restrictedHours() const
{
    return field(QStringLiteral("restrictedHours")).toBool();
}

QTime SetActiveHoursWizard::activeFrom() const
{
    return field(QStringLiteral("fromTime")).toTime();
}

QTime SetActiveHoursWizard::activeTo() const
{
    return field(QStringLiteral("toTime")).toTime();
}

QString SetActiveHoursWizard::activeRegion() const
{
    return field(QStringLiteral("region")).toString();
}

QString SetActiveHoursWizard::keyRegion() const
{
    // activeRegion() gives the raw field, whatever the hours are; here all four choices pass
    // through activeHours(), so the region is empty when the hours are unrestricted or form no
    // window.
    return QString::fromStdString(
        keypropertyvalues::activeHours(restrictedHours(), activeFrom(), activeTo(), activeRegion()).region);
}

// Must be called before the confirmation page is entered, which reads both values then; while the
// day is invalid, as it is by default, that page adds no sentence about it.
void SetActiveHoursWizard::setExpirationDay(const QDate& day, const QString& region)
{
    m_expirationDay = day;
    m_currentRegion = region;
}
