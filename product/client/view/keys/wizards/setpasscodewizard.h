#pragma once

#include "setpropertywizard.h"

#include <QString>
#include <string>

class SetPasscodeIntroductionWizardPage;
class SelectPasscodeWizardPage;
class SetPasscodeConfirmationWizardPage;

// The wizard in which an owner sets or clears the passcode of a key from a keyring window:
// an introduction, the property page and a confirmation. It hands the choice out through its
// accessors, read after modal::exec() returned Accepted; the keyring window writes and saves the key.
class SetPasscodeWizard : public SetPropertyWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetPasscodeWizard)

public:
    SetPasscodeWizard(const QString& objectName, const QString& userName, QWidget* parent);
    ~SetPasscodeWizard() override;

    bool noPasscode() const;
    bool passcodeIsValid() const;
    // The stored verifier of the passcode entered, with a fresh salt on every call.
    std::string passcode() const;

    SetPasscodeIntroductionWizardPage* getSetPasscodeIntroductionWizardPage() const
    {
        return m_introductionPage;
    }
    SelectPasscodeWizardPage* getSelectPasscodeWizardPage() const { return m_propertyPage; }
    SetPasscodeConfirmationWizardPage* getSetPasscodeConfirmationWizardPage() const
    {
        return m_confirmationPage;
    }

private:
    SetPasscodeIntroductionWizardPage* m_introductionPage;
    SelectPasscodeWizardPage* m_propertyPage;
    SetPasscodeConfirmationWizardPage* m_confirmationPage;
};
