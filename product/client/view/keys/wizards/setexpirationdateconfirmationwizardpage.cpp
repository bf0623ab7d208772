#include "setexpirationdateconfirmationwizardpage.h"

#include "setexpirationdatewizard.h"

#include <QDate>
#include <QLocale>
#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

SetExpirationDateConfirmationWizardPage::SetExpirationDateConfirmationWizardPage(
    const QString& objectName, const QString& userName, SetExpirationDateWizard* wizard)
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
    setTitle(tr("SetExpirationDateConfirmationWizardPageTitle"));
    setSubTitle(tr("SetExpirationDateConfirmationWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/signal_flag_checkered.png")));
}

SetExpirationDateConfirmationWizardPage::~SetExpirationDateConfirmationWizardPage() = default;

void SetExpirationDateConfirmationWizardPage::initializePage()
{
    const QDate day = field(QStringLiteral("expirationDateCalendar")).toDate();
    const qint64 days = QDate::currentDate().daysTo(day);
    const QString date = QLocale(QLocale::English).toString(day, QStringLiteral("dddd, MMMM d, yyyy"));
    if (days == 0)
        m_textEdit->setText(tr("Translation0").arg(date));
    else if (days == 1)
        m_textEdit->setText(tr("Translation1").arg(date));
    else
        m_textEdit->setText(tr("TranslationN").arg(date, QString::number(days)));
}

void SetExpirationDateConfirmationWizardPage::cleanupPage()
{ }

bool SetExpirationDateConfirmationWizardPage::isComplete() const
{
    return field(QStringLiteral("expirationDateCalendar")).toDate().isValid();
}
