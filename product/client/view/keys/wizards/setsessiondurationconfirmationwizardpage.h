#pragma once

#include "setpropertyconfirmationwizardpage.h"

class SetSessionDurationWizard;

// The last page of the SetSessionDurationWizard: describes the choice in a sentence and decides whether
// Finish is allowed.
class SetSessionDurationConfirmationWizardPage : public SetPropertyConfirmationWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetSessionDurationConfirmationWizardPage)

public:
    SetSessionDurationConfirmationWizardPage(
        const QString& objectName, const QString& userName, SetSessionDurationWizard* wizard);
    ~SetSessionDurationConfirmationWizardPage() override;

    void initializePage() override;
    bool isComplete() const override;
};
