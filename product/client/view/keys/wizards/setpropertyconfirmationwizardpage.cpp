/*
 * Sets up what the closing pages share: the texts looked up under the traits' context, the flag
 * and an empty read-only text that the derived page fills.
 */
#include "setpropertyconfirmationwizardpage.h"

#include "readonlytext_p.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QWizard>

SetPropertyConfirmationWizardPage::SetPropertyConfirmationWizardPage(const SetPropertyWizardTraits& traits,
    const QString& objectName, const QString& userName, QWizard* wizard)
    : QWizardPage(wizard)
    , m_objectName(objectName)
    , m_userName(userName)
    , m_wizard(wizard)
    , m_textEdit(keywizards::addReadOnlyText(this, Linguist::tr("SummaryName")))
{
    setTitle(QCoreApplication::translate(traits.confirmationContext, traits.confirmationTitle));
    setSubTitle(QCoreApplication::translate(traits.confirmationContext, traits.confirmationSubTitle));
    setPixmap(
        QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/signal_flag_checkered.png")));
}

SetPropertyConfirmationWizardPage::~SetPropertyConfirmationWizardPage() = default;

// Empty on purpose: QWizardPage::cleanupPage() would put the fields registered by this page back
// to their initial values when the user presses Back.
void SetPropertyConfirmationWizardPage::cleanupPage()
{ }
