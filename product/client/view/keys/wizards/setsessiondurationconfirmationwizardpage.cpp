#include "setsessiondurationconfirmationwizardpage.h"

#include "setsessiondurationwizard.h"

#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

SetSessionDurationConfirmationWizardPage::SetSessionDurationConfirmationWizardPage(
    const QString& objectName, const QString& userName, SetSessionDurationWizard* wizard)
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
    setTitle(tr("SetSessionDurationConfirmationWizardPageTitle"));
    setSubTitle(tr("SetSessionDurationConfirmationWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/signal_flag_checkered.png")));
}

SetSessionDurationConfirmationWizardPage::~SetSessionDurationConfirmationWizardPage() = default;

void SetSessionDurationConfirmationWizardPage::initializePage()
{
    // The sentences are markup; the names go into them escaped, so that they show as typed.
    const unsigned int amount = field(QStringLiteral("durationSpinBox")).toUInt();
    if (field(QStringLiteral("restrictedDuration")).toBool() && amount != 0) {
        const QString unit
            = field(QStringLiteral("durationComboBox")).toUInt() != 0 ? tr("hours") : tr("minutes");
        m_textEdit->setHtml(tr("RestrictedDuration")
                                .arg(m_objectName.toHtmlEscaped(), m_userName.toHtmlEscaped(),
                                    QString::number(amount), unit));
    } else {
        m_textEdit->setHtml(
            tr("NoRestrictedDuration").arg(m_objectName.toHtmlEscaped(), m_userName.toHtmlEscaped()));
    }
}

void SetSessionDurationConfirmationWizardPage::cleanupPage()
{ }

bool SetSessionDurationConfirmationWizardPage::isComplete() const
{
    return !field(QStringLiteral("restrictedDuration")).toBool()
        || field(QStringLiteral("durationSpinBox")).toUInt() != 0;
}
