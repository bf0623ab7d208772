#pragma once

#include "setpropertyconfirmationwizardpage.h"

class SetActiveHoursWizard;

// The last page of the SetActiveHoursWizard: describes the choice in a sentence and decides whether Finish is
// allowed.
class SetActiveHoursConfirmationWizardPage : public SetPropertyConfirmationWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetActiveHoursConfirmationWizardPage)

public:
    SetActiveHoursConfirmationWizardPage(
        const QString& objectName, const QString& userName, SetActiveHoursWizard* wizard);
    ~SetActiveHoursConfirmationWizardPage() override;

    void initializePage() override;
    bool isComplete() const override;
};
