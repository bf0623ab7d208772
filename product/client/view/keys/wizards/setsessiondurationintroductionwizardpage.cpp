/*
 * Shows the opening sentence of the session duration wizard, with the holder as %1 and the object
 * as %2. Everything is set once in the constructor.
 */
#include "setsessiondurationintroductionwizardpage.h"

#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

SetSessionDurationIntroductionWizardPage::SetSessionDurationIntroductionWizardPage(
    const QString& objectName, const QString& userName, QWidget* parent)
    : QWizardPage(parent)
    , m_objectName(objectName)
    , m_userName(userName)
    , m_textEdit(new QTextEdit(this))
{
    setTitle(tr("SetSessionDurationIntroductionWizardPageTitle"));
    setSubTitle(tr("SetSessionDurationIntroductionWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/stopwatch.png")));
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setReadOnly(true);
    m_textEdit->setFocusPolicy(Qt::NoFocus);
    // Comes after setReadOnly(), which would otherwise set the flags back to text that the mouse
    // can select.
    m_textEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    // The sentence is markup; the names go into it escaped, so that they show as typed.
    m_textEdit->setHtml(tr("Text").arg(m_userName.toHtmlEscaped(), m_objectName.toHtmlEscaped()));
    // Created with the page as parent, the layout is installed at once and stretches the text
    // field over the page.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textEdit);
}

SetSessionDurationIntroductionWizardPage::~SetSessionDurationIntroductionWizardPage() = default;
