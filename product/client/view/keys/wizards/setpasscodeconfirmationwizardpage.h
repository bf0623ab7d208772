#pragma once

#include "setpropertyconfirmationwizardpage.h"

class SetPasscodeWizard;

// The last page of the SetPasscodeWizard: describes the choice in a sentence and decides whether Finish is
// allowed.
class SetPasscodeConfirmationWizardPage : public SetPropertyConfirmationWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetPasscodeConfirmationWizardPage)

public:
    SetPasscodeConfirmationWizardPage(
        const QString& objectName, const QString& userName, SetPasscodeWizard* wizard);
    ~SetPasscodeConfirmationWizardPage() override;

    void initializePage() override;
    bool isComplete() const override;
};
