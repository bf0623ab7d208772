#include "setexpirationdatewizard.h"

#include "client/view/keys/pages/selectexpirationdatewizardpage.h"
#include "setexpirationdateconfirmationwizardpage.h"
#include "setexpirationdateintroductionwizardpage.h"

#include <QIcon>

SetExpirationDateWizard::SetExpirationDateWizard(
    const QString& objectName, const QString& userName, QWidget* parent, const QDate& current)
    : QWizard(parent)
    , m_objectName(objectName)
    , m_userName(userName)
    , m_introductionPage(new SetExpirationDateIntroductionWizardPage(objectName, userName, this))
    , m_propertyPage(new SelectExpirationDateWizardPage(this))
    , m_confirmationPage(new SetExpirationDateConfirmationWizardPage(objectName, userName, this))
{
    setWindowTitle(tr("SetExpirationDateWizardTitle"));
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/hourglass.png")));
    setMinimumWidth(640);
    setMinimumHeight(480);
    setWizardStyle(QWizard::ModernStyle);
    addPage(m_introductionPage);
    addPage(m_propertyPage);
    addPage(m_confirmationPage);
    m_propertyPage->setExpirationDate(current);
}

SetExpirationDateWizard::~SetExpirationDateWizard() = default;

QDate SetExpirationDateWizard::expirationDate() const
{
    return field(QStringLiteral("expirationDateCalendar")).toDate();
}
