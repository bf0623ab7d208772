#pragma once

#include "setpropertyconfirmationwizardpage.h"

class SetExpirationDateWizard;

// The last page of the SetExpirationDateWizard: describes the choice in a sentence and decides whether Finish
// is allowed.
class SetExpirationDateConfirmationWizardPage : public SetPropertyConfirmationWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetExpirationDateConfirmationWizardPage)

public:
    SetExpirationDateConfirmationWizardPage(
        const QString& objectName, const QString& userName, SetExpirationDateWizard* wizard);
    ~SetExpirationDateConfirmationWizardPage() override;

    void initializePage() override;
    bool isComplete() const override;
};
