#pragma once

#include "setpropertyconfirmationwizardpage.h"

class SetRevisionWizard;

// The last page of the SetRevisionWizard: describes the choice in a sentence and decides whether Finish is
// allowed.
class SetRevisionConfirmationWizardPage : public SetPropertyConfirmationWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetRevisionConfirmationWizardPage)

public:
    SetRevisionConfirmationWizardPage(
        const QString& objectName, const QString& userName, SetRevisionWizard* wizard);
    ~SetRevisionConfirmationWizardPage() override;

    void initializePage() override;
    bool isComplete() const override;
};
