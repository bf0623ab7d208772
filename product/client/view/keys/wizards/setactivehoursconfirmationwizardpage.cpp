#include "setactivehoursconfirmationwizardpage.h"

#include "setactivehourswizard.h"

#include <QPixmap>
#include <QTextEdit>
#include <QTime>
#include <QVBoxLayout>

SetActiveHoursConfirmationWizardPage::SetActiveHoursConfirmationWizardPage(
    const QString& objectName, const QString& userName, SetActiveHoursWizard* wizard)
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
    setTitle(tr("SetActiveHoursConfirmationWizardPageTitle"));
    setSubTitle(tr("SetActiveHoursConfirmationWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/signal_flag_checkered.png")));
}

SetActiveHoursConfirmationWizardPage::~SetActiveHoursConfirmationWizardPage() = default;

void SetActiveHoursConfirmationWizardPage::initializePage()
{
    // The sentences are markup; the names go into them escaped, so that they show as typed.
    const bool restricted = field(QStringLiteral("restrictedHours")).toBool();
    const QTime from = field(QStringLiteral("fromTime")).toTime();
    const QTime to = field(QStringLiteral("toTime")).toTime();
    if (restricted && from.isValid() && to.isValid()) {
        // Equal or reversed ends leave no hour in which the key could be used: the page says so
        // instead of promising hours that would not be saved.
        const QString object = m_objectName.toHtmlEscaped();
        const QString user = m_userName.toHtmlEscaped();
        const QString start = from.toString(QStringLiteral("h:mm AP"));
        const QString end = to.toString(QStringLiteral("h:mm AP"));
        if (from < to) {
            // The hours are named with the zone they are read in.
            m_textEdit->setHtml(tr("RestrictedHours")
                                    .arg(object, user, start, end,
                                        field(QStringLiteral("region")).toString().toHtmlEscaped()));
        } else {
            m_textEdit->setHtml(tr("NoActiveHoursWindow").arg(object, user, start, end));
        }
    } else {
        m_textEdit->setHtml(
            tr("NoRestrictedHours").arg(m_objectName.toHtmlEscaped(), m_userName.toHtmlEscaped()));
    }
}

void SetActiveHoursConfirmationWizardPage::cleanupPage()
{ }

bool SetActiveHoursConfirmationWizardPage::isComplete() const
{
    if (!field(QStringLiteral("restrictedHours")).toBool())
        return true;
    const QTime from = field(QStringLiteral("fromTime")).toTime();
    const QTime to = field(QStringLiteral("toTime")).toTime();
    return from.isValid() && to.isValid() && from < to
        && !field(QStringLiteral("region")).toString().isEmpty();
}
