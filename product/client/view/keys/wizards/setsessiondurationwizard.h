#pragma once

#include "setpropertywizard.h"

#include <QString>

class SetSessionDurationIntroductionWizardPage;
class SelectSessionDurationWizardPage;
class SetSessionDurationConfirmationWizardPage;

// The wizard in which an owner changes the session duration of a key from a keyring window:
// an introduction, the property page and a confirmation. It hands the choice out through its
// accessors, read after modal::exec() returned Accepted; the keyring window writes and saves the key.
class SetSessionDurationWizard : public SetPropertyWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetSessionDurationWizard)

public:
    SetSessionDurationWizard(const QString& objectName, const QString& userName, QWidget* parent);
    ~SetSessionDurationWizard() override;

    bool restrictedDuration() const;
    int durationSpinBox() const;
    int durationComboBox() const;

    SetSessionDurationIntroductionWizardPage* getSetSessionDurationIntroductionWizardPage() const
    {
        return m_introductionPage;
    }
    SelectSessionDurationWizardPage* getSelectSessionDurationWizardPage() const { return m_propertyPage; }
    SetSessionDurationConfirmationWizardPage* getSetSessionDurationConfirmationWizardPage() const
    {
        return m_confirmationPage;
    }

private:
    SetSessionDurationIntroductionWizardPage* m_introductionPage;
    SelectSessionDurationWizardPage* m_propertyPage;
    SetSessionDurationConfirmationWizardPage* m_confirmationPage;
};
