#pragma once

#include "setpropertywizard.h"

#include <QDate>
#include <QString>

class SetExpirationDateIntroductionWizardPage;
class SelectExpirationDateWizardPage;
class SetExpirationDateConfirmationWizardPage;

// The wizard in which an owner changes the expiration date of a key from a keyring window:
// an introduction, the property page and a confirmation. It hands the choice out through its
// accessors, read after modal::exec() returned Accepted; the keyring window writes and saves the key.
class SetExpirationDateWizard : public SetPropertyWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetExpirationDateWizard)

public:
    // The property page opens on the current day when it is given and the calendar offers it. The
    // region is that of the key, whose clock the day is read on; empty for a key without one.
    SetExpirationDateWizard(const QString& objectName, const QString& userName, QWidget* parent,
        const QDate& current = QDate(), const QString& region = QString());
    ~SetExpirationDateWizard() override;

    QDate expirationDate() const;
    const QString& region() const { return m_region; }

    SetExpirationDateIntroductionWizardPage* getSetExpirationDateIntroductionWizardPage() const
    {
        return m_introductionPage;
    }
    SelectExpirationDateWizardPage* getSelectExpirationDateWizardPage() const { return m_propertyPage; }
    SetExpirationDateConfirmationWizardPage* getSetExpirationDateConfirmationWizardPage() const
    {
        return m_confirmationPage;
    }

private:
    const QString m_region;
    SetExpirationDateIntroductionWizardPage* m_introductionPage;
    SelectExpirationDateWizardPage* m_propertyPage;
    SetExpirationDateConfirmationWizardPage* m_confirmationPage;
};
