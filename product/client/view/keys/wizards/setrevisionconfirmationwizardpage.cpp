#include "setrevisionconfirmationwizardpage.h"

#include "setrevisionwizard.h"

#include <QDateTime>
#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

SetRevisionConfirmationWizardPage::SetRevisionConfirmationWizardPage(
    const QString& objectName, const QString& userName, SetRevisionWizard* wizard)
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
    setTitle(tr("SetRevisionConfirmationWizardPageTitle"));
    setSubTitle(tr("SetRevisionConfirmationWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/signal_flag_checkered.png")));
}

SetRevisionConfirmationWizardPage::~SetRevisionConfirmationWizardPage() = default;

void SetRevisionConfirmationWizardPage::initializePage()
{
    if (field(QStringLiteral("currentRevision")).toBool()) {
        m_textEdit->setHtml(tr("CurrentRevision"));
        return;
    }
    const QDateTime dateTime = QDateTime::fromString(
        field(QStringLiteral("revisionDateTime")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_textEdit->setHtml(tr("PreviousRevision").arg(dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

void SetRevisionConfirmationWizardPage::cleanupPage()
{ }

bool SetRevisionConfirmationWizardPage::isComplete() const
{
    return field(QStringLiteral("currentRevision")).toBool()
        || !field(QStringLiteral("revisionSysStart")).toString().isEmpty();
}
