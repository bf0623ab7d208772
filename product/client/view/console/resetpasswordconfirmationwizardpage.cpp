/*
 * Shows the summary that ends the password change. initializePage reads the length and the four
 * character class fields, which the page for the new password registered, builds a short HTML text
 * from them and then empties the two password fields through the wizard. The fields must therefore
 * still hold the state of the accepted password when this page is entered.
 */
#include "resetpasswordconfirmationwizardpage.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/window/accessibility.h"

#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWizard>

ResetPasswordConfirmationWizardPage::ResetPasswordConfirmationWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_textEdit(new QTextEdit(this))
{
    setTitle(tr("ResetPasswordConfirmationWizardPageTitle"));
    setSubTitle(tr("ResetPasswordConfirmationWizardPageSubTitle"));
    setPixmap(
        QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/signal_flag_checkered.png")));
    setFinalPage(true);

    m_textEdit->setObjectName(QStringLiteral("summaryTextEdit"));
    accessibility::reachReadOnlyText(m_textEdit, Linguist::tr("SummaryName"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textEdit);
}

ResetPasswordConfirmationWizardPage::~ResetPasswordConfirmationWizardPage() = default;

void ResetPasswordConfirmationWizardPage::initializePage()
{
    // The password itself is gone by now; its length stayed.
    const int length = field(QStringLiteral("newPasswordLength")).toInt();
    QString text = tr("PasswordHasThisLength").arg(length);
    text += QStringLiteral("<br><br>");
    text += tr("PasswordSatisfiesTheseRequirements");
    text += QStringLiteral("<ul>");
    // Pairs a wizard field with the text for it. QT_TR_NOOP only marks the text for translation;
    // tr() in the loop below translates it.
    const struct
    {
        const char* field;
        const char* text;
    } requirements[] = {
        {"passwordLowercaseRequirement", QT_TR_NOOP("PasswordLowercaseRequirement")},
        {"passwordUppercaseRequirement", QT_TR_NOOP("PasswordUppercaseRequirement")},
        {"passwordNumberRequirement", QT_TR_NOOP("PasswordNumberRequirement")},
        {"passwordSymbolRequirement", QT_TR_NOOP("PasswordSymbolRequirement")},
    };
    for (const auto& requirement : requirements) {
        // A class the password lacks is left out: for "Abcdef1" the list has lowercase, uppercase
        // and number, but no symbol.
        if (field(QLatin1String(requirement.field)).toBool())
            text += QStringLiteral("<li>") + tr(requirement.text) + QStringLiteral("</li>");
    }
    text += QStringLiteral("</ul>");
    m_textEdit->setHtml(text);

    // The summary is made; the passwords are no longer needed on the pages behind it, which the
    // committed wizard cannot go back to.
    if (wizard()) {
        // Has to follow the reading above: emptying a filled enterNewPassword field makes its page
        // mark all requirements as not met.
        wizard()->setField(QStringLiteral("confirmNewPassword"), QString());
        wizard()->setField(QStringLiteral("enterNewPassword"), QString());
    }
}
