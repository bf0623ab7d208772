#pragma once

#include "setpropertywizard.h"

#include <QDate>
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
    // The region whose clock the key keeps with the hours chosen: the chosen one when they form a
    // window, else none.
    QString keyRegion() const;

    // The day the key expires on, on the clock of its present region ("" for the machine's). A
    // key that changes its region keeps that day, and the confirmation says so.
    void setExpirationDay(const QDate& day, const QString& region);
    const QDate& expirationDay() const { return m_expirationDay; }
    const QString& currentRegion() const { return m_currentRegion; }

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
    QDate m_expirationDay;
    QString m_currentRegion;
    SetActiveHoursIntroductionWizardPage* m_introductionPage;
    SelectActiveHoursWizardPage* m_propertyPage;
    SetActiveHoursConfirmationWizardPage* m_confirmationPage;
};
