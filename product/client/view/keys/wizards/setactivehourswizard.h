#pragma once

#include "setpropertywizard.h"

#include <QString>
#include <QTime>

class SetActiveHoursIntroductionWizardPage;
class SelectActiveHoursWizardPage;
class SetActiveHoursConfirmationWizardPage;

// The wizard in which an owner changes the daily hours of a key and their time-zone region from a keyring
// window: an introduction, the property page and a confirmation. It hands the choice out through its
// accessors, read after modal::exec() returned Accepted; the keyring window writes and saves the key.
class SetActiveHoursWizard : public SetPropertyWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetActiveHoursWizard)

public:
    SetActiveHoursWizard(const QString& objectName, const QString& userName, QWidget* parent);
    ~SetActiveHoursWizard() override;

    bool restrictedHours() const;
    QTime activeFrom() const;
    QTime activeTo() const;
    QString activeRegion() const;

    SetActiveHoursIntroductionWizardPage* getSetActiveHoursIntroductionWizardPage() const
    {
        return m_introductionPage;
    }
    SelectActiveHoursWizardPage* getSelectActiveHoursWizardPage() const { return m_propertyPage; }
    SetActiveHoursConfirmationWizardPage* getSetActiveHoursConfirmationWizardPage() const
    {
        return m_confirmationPage;
    }

private:
    SetActiveHoursIntroductionWizardPage* m_introductionPage;
    SelectActiveHoursWizardPage* m_propertyPage;
    SetActiveHoursConfirmationWizardPage* m_confirmationPage;
};
