#include "setsessiondurationwizard.h"

#include "client/view/keys/pages/selectsessiondurationwizardpage.h"
#include "setsessiondurationconfirmationwizardpage.h"
#include "setsessiondurationintroductionwizardpage.h"

#include <QIcon>

SetSessionDurationWizard::SetSessionDurationWizard(
    const QString& objectName, const QString& userName, QWidget* parent)
    : QWizard(parent)
    , m_objectName(objectName)
    , m_userName(userName)
    , m_introductionPage(new SetSessionDurationIntroductionWizardPage(objectName, userName, this))
    , m_propertyPage(new SelectSessionDurationWizardPage(this))
    , m_confirmationPage(new SetSessionDurationConfirmationWizardPage(objectName, userName, this))
{
    setWindowTitle(tr("SetSessionDurationWizardTitle"));
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/stopwatch.png")));
    setMinimumWidth(640);
    setMinimumHeight(480);
    setWizardStyle(QWizard::ModernStyle);
    addPage(m_introductionPage);
    addPage(m_propertyPage);
    addPage(m_confirmationPage);
}

SetSessionDurationWizard::~SetSessionDurationWizard() = default;

bool SetSessionDurationWizard::restrictedDuration() const
{
    return field(QStringLiteral("restrictedDuration")).toBool();
}

int SetSessionDurationWizard::durationSpinBox() const
{
    return field(QStringLiteral("durationSpinBox")).toInt();
}

int SetSessionDurationWizard::durationComboBox() const
{
    return field(QStringLiteral("durationComboBox")).toInt();
}
