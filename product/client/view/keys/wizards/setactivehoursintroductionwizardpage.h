#pragma once

#include "setpropertyintroductionwizardpage.h"

// The first page of the SetActiveHoursWizard: names the key's holder and its object.
class SetActiveHoursIntroductionWizardPage : public SetPropertyIntroductionWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetActiveHoursIntroductionWizardPage)

public:
    SetActiveHoursIntroductionWizardPage(const QString& objectName, const QString& userName, QWidget* parent)
        : SetPropertyIntroductionWizardPage(setpropertywizards::activeHours, objectName, userName, parent)
    { }
    ~SetActiveHoursIntroductionWizardPage() override = default;
};
