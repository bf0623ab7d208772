/*
 * Sets up the expiration wizard with the key's present day and region and reads the chosen day
 * back from the calendar's field. The region goes two ways: to the property page, and into
 * m_region, from which the confirmation page takes it to count the days.
 */
#include "setexpirationdatewizard.h"

#include "client/view/keys/pages/selectexpirationdatewizardpage.h"
#include "setexpirationdateconfirmationwizardpage.h"
#include "setexpirationdateintroductionwizardpage.h"

SetExpirationDateWizard::SetExpirationDateWizard(const QString& objectName, const QString& userName,
    QWidget* parent, const QDate& current, const QString& region)
    : SetPropertyWizard(setpropertywizards::expirationDate, objectName, userName, parent)
    , m_region(region)
    , m_introductionPage(new SetExpirationDateIntroductionWizardPage(objectName, userName, this))
    , m_propertyPage(new SelectExpirationDateWizardPage(this))
    , m_confirmationPage(new SetExpirationDateConfirmationWizardPage(objectName, userName, this))
{
    addPages(m_introductionPage, m_propertyPage, m_confirmationPage);
    // The region goes first, so that the page already knows the key's clock when it receives the
    // day.
    m_propertyPage->setRegion(region);
    m_propertyPage->setExpirationDate(current);
}

SetExpirationDateWizard::~SetExpirationDateWizard() = default;

QDate SetExpirationDateWizard::expirationDate() const
{
    return field(QStringLiteral("expirationDateCalendar")).toDate();
}
