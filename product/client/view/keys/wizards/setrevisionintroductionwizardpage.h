#pragma once

#include "setpropertyintroductionwizardpage.h"

// The first page of the SetRevisionWizard: names the key's holder and its object.
class SetRevisionIntroductionWizardPage : public SetPropertyIntroductionWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetRevisionIntroductionWizardPage)

public:
    SetRevisionIntroductionWizardPage(const QString& objectName, const QString& userName, QWidget* parent)
        : SetPropertyIntroductionWizardPage(setpropertywizards::revision, objectName, userName, parent)
    { }
    ~SetRevisionIntroductionWizardPage() override = default;
};
