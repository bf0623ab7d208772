/*
 * Builds the closing page of a create-key wizard around one text view, whose whole content
 * setSummary() replaces at each call.
 */
#include "createkeyconfirmationwizardpage.h"

#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWizard>

CreateKeyConfirmationWizardPage::CreateKeyConfirmationWizardPage(
    QWizard* wizard, const QString& title, const QString& subTitle)
    : QWizardPage(wizard)
    , m_textEdit(new QTextEdit(this))
{
    setTitle(title);
    setSubTitle(subTitle);
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/signal_flag_checkered.png")));
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setReadOnly(true);
    m_textEdit->setFocusPolicy(Qt::NoFocus);
    m_textEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textEdit);
}

CreateKeyConfirmationWizardPage::~CreateKeyConfirmationWizardPage() = default;

// The default QWizardPage::cleanupPage() resets the page's fields to their initial values when the
// user goes back; the empty body prevents that.
void CreateKeyConfirmationWizardPage::cleanupPage()
{ }

void CreateKeyConfirmationWizardPage::setSummary(const QString& html)
{
    // The string is read as HTML, so names placed in it must already be escaped.
    m_textEdit->setHtml(html);
}
