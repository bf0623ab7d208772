/*
 * Builds the three pages of the passcode wizard and answers questions about the owner's choice.
 * The accessors keep no copy: each call looks up a QWizard field by name, so the answer follows
 * what the pages hold at that moment. A name that no page has registered reads as false or as an
 * empty text.
 */
#include "setpasscodewizard.h"

#include "client/view/keys/keypropertyvalues.h"
#include "client/view/keys/pages/selectpasscodewizardpage.h"
#include "setpasscodeconfirmationwizardpage.h"
#include "setpasscodeintroductionwizardpage.h"

SetPasscodeWizard::SetPasscodeWizard(const QString& objectName, const QString& userName, QWidget* parent)
    : SetPropertyWizard(setpropertywizards::passcode, objectName, userName, parent)
    , m_introductionPage(new SetPasscodeIntroductionWizardPage(objectName, userName, this))
    , m_propertyPage(new SelectPasscodeWizardPage(this))
    , m_confirmationPage(new SetPasscodeConfirmationWizardPage(objectName, userName, this))
{
    addPages(m_introductionPage, m_propertyPage, m_confirmationPage);
}

SetPasscodeWizard::~SetPasscodeWizard() = default;

bool SetPasscodeWizard::noPasscode() const
{
    return field(QStringLiteral("noPasscode")).toBool();
}

bool SetPasscodeWizard::passcodeIsValid() const
{
    return field(QStringLiteral("passcodeIsValid")).toBool();
}

// The text typed never leaves as it is. Two calls for the same text give different strings, so a
// caller that needs the value twice keeps the first result.
std::string SetPasscodeWizard::passcode() const
{
    return keypropertyvalues::passcodeVerifier(field(QStringLiteral("passcode")).toString());
}
