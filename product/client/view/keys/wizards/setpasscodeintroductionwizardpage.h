#pragma once

#include "setpropertyintroductionwizardpage.h"

// The first page of the SetPasscodeWizard: names the key's holder and its object.
class SetPasscodeIntroductionWizardPage : public SetPropertyIntroductionWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetPasscodeIntroductionWizardPage)

public:
    SetPasscodeIntroductionWizardPage(const QString& objectName, const QString& userName, QWidget* parent)
        : SetPropertyIntroductionWizardPage(setpropertywizards::passcode, objectName, userName, parent)
    { }
    ~SetPasscodeIntroductionWizardPage() override = default;
};
