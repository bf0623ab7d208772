#pragma once

#include "setpropertyintroductionwizardpage.h"

// The first page of the SetExpirationDateWizard: names the key's holder and its object.
class SetExpirationDateIntroductionWizardPage : public SetPropertyIntroductionWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetExpirationDateIntroductionWizardPage)

public:
    SetExpirationDateIntroductionWizardPage(
        const QString& objectName, const QString& userName, QWidget* parent)
        : SetPropertyIntroductionWizardPage(setpropertywizards::expirationDate, objectName, userName, parent)
    { }
    ~SetExpirationDateIntroductionWizardPage() override = default;
};
