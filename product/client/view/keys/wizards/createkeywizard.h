#pragma once

#include <QString>
#include <QWizard>

#include <initializer_list>
#include <string>

class SelectActiveDaysWizardPage;
class SelectActiveHoursWizardPage;
class SelectActiveMonthsWizardPage;
class SelectActiveStatusWizardPage;
class SelectExpirationDateWizardPage;
class SelectPasscodeWizardPage;
class SelectSessionDurationWizardPage;

// The base of the wizards in which the owner of a document or folder creates keys to it for
// other users: the object's id and name, the property pages both kinds of key share (active
// status, months, days, hours, session duration, expiration date, passcode) and the wizard's
// look. The concrete wizard adds its introduction, permission, user and confirmation pages (and
// the document wizard its revision page) and builds its kind of key from the pages' fields. The
// wizard sends nothing: its caller inserts the keys.
class CreateKeyWizard : public QWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateKeyWizard)

public:
    ~CreateKeyWizard() override;

    SelectActiveStatusWizardPage* getSelectActiveStatusWizardPage() const { return m_activeStatusPage; }
    SelectActiveMonthsWizardPage* getSelectActiveMonthsWizardPage() const { return m_activeMonthsPage; }
    SelectActiveDaysWizardPage* getSelectActiveDaysWizardPage() const { return m_activeDaysPage; }
    SelectActiveHoursWizardPage* getSelectActiveHoursWizardPage() const { return m_activeHoursPage; }
    SelectSessionDurationWizardPage* getSelectSessionDurationWizardPage() const
    {
        return m_sessionDurationPage;
    }
    SelectExpirationDateWizardPage* getSelectExpirationDateWizardPage() const { return m_expirationDatePage; }
    SelectPasscodeWizardPage* getSelectPasscodeWizardPage() const { return m_passcodePage; }

    // The region whose clock the new keys keep: the one of the hours page when the hours chosen
    // form a window, else none (the machine's clock).
    QString keyRegion() const;

public slots:
    void accept() override;

protected:
    // The expiration page reads its days on the clock of the region chosen before it, each time
    // it is entered.
    void initializePage(int id) override;

    CreateKeyWizard(int objectId, const QString& objectName, QWidget* parent);

    // Sets the concrete wizard's title and icon (under :icons/32x32/) and adds the pages in
    // order: its first pages (the introduction and the pages of the properties only its kind of
    // key has), the shared property pages, its user page and its confirmation page.
    void addPages(const QString& title, const char* icon, std::initializer_list<QWizardPage*> firstPages,
        QWizardPage* userPage, QWizardPage* confirmationPage);

    // The creation date of new keys: now in UTC with microseconds, in database text form.
    static std::string creationDate();

    const int m_objectId;
    const QString m_objectName;

private:
    SelectActiveStatusWizardPage* m_activeStatusPage;
    SelectActiveMonthsWizardPage* m_activeMonthsPage;
    SelectActiveDaysWizardPage* m_activeDaysPage;
    SelectActiveHoursWizardPage* m_activeHoursPage;
    SelectSessionDurationWizardPage* m_sessionDurationPage;
    SelectExpirationDateWizardPage* m_expirationDatePage;
    SelectPasscodeWizardPage* m_passcodePage;
};
