#include "setpasscodeconfirmationwizardpage.h"

#include "setpasscodewizard.h"

#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

SetPasscodeConfirmationWizardPage::SetPasscodeConfirmationWizardPage(
    const QString& objectName, const QString& userName, SetPasscodeWizard* wizard)
    : QWizardPage(wizard)
    , m_objectName(objectName)
    , m_userName(userName)
    , m_wizard(wizard)
    , m_textEdit(new QTextEdit(this))
{
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setReadOnly(true);
    m_textEdit->setFocusPolicy(Qt::NoFocus);
    m_textEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textEdit);
    setTitle(tr("SetPasscodeConfirmationWizardPageTitle"));
    setSubTitle(tr("SetPasscodeConfirmationWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/signal_flag_checkered.png")));
}

SetPasscodeConfirmationWizardPage::~SetPasscodeConfirmationWizardPage() = default;

void SetPasscodeConfirmationWizardPage::initializePage()
{
    // The sentences are markup; the names go into them escaped, so that they show as typed.
    if (field(QStringLiteral("noPasscode")).toBool())
        m_textEdit->setHtml(tr("NoPasscode").arg(m_objectName.toHtmlEscaped(), m_userName.toHtmlEscaped()));
    else if (field(QStringLiteral("passcodeIsValid")).toBool())
        m_textEdit->setHtml(
            tr("ValidPasscode").arg(m_objectName.toHtmlEscaped(), m_userName.toHtmlEscaped()));
    else
        m_textEdit->setHtml(
            tr("InvalidPasscode").arg(m_objectName.toHtmlEscaped(), m_userName.toHtmlEscaped()));
}

void SetPasscodeConfirmationWizardPage::cleanupPage()
{ }

bool SetPasscodeConfirmationWizardPage::isComplete() const
{
    return field(QStringLiteral("noPasscode")).toBool() || field(QStringLiteral("passcodeIsValid")).toBool();
}
