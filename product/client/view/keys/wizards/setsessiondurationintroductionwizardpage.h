#pragma once

#include "setpropertyintroductionwizardpage.h"

// The first page of the SetSessionDurationWizard: names the key's holder and its object.
class SetSessionDurationIntroductionWizardPage : public SetPropertyIntroductionWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetSessionDurationIntroductionWizardPage)

public:
    SetSessionDurationIntroductionWizardPage(
        const QString& objectName, const QString& userName, QWidget* parent)
        : SetPropertyIntroductionWizardPage(setpropertywizards::sessionDuration, objectName, userName, parent)
    { }
    ~SetSessionDurationIntroductionWizardPage() override = default;
};
