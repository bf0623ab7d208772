#pragma once

#include "folderkey3.pb.h"

#include <QList>
#include <QString>
#include <QWizard>

class CreateFolderKeyConfirmationWizardPage;
class CreateFolderKeyIntroductionWizardPage;
class SelectActiveDaysWizardPage;
class SelectActiveHoursWizardPage;
class SelectActiveMonthsWizardPage;
class SelectActiveStatusWizardPage;
class SelectFolderKeyPermissionsWizardPage;
class SelectFolderKeyUserWizardPage;
class SelectExpirationDateWizardPage;
class SelectPasscodeWizardPage;
class SelectSessionDurationWizardPage;

// The wizard in which the owner of a folder creates keys to it for other users: the pages
// collect the key's permissions, active status, months, days, hours, session duration,
// expiration date and passcode and the users; folderKeys() gives one key per chosen user. The
// wizard sends nothing: its caller inserts the keys.
class CreateFolderKeyWizard : public QWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateFolderKeyWizard)

public:
    CreateFolderKeyWizard(int folderId, const QString& folderName, QWidget* parent);
    ~CreateFolderKeyWizard() override;

    // The key the current choices make, without folder and holder.
    qelt::data::FolderKey folderKey();
    // One copy of that key per chosen user, in the user page's order, with the folder and the
    // user filled in; all share one creation date and one passcode verifier.
    QList<qelt::data::FolderKey> folderKeys();

    int getFolderId() const;
    QString getFolderName() const;

    CreateFolderKeyIntroductionWizardPage* getCreateFolderKeyIntroductionWizardPage() const;
    SelectFolderKeyPermissionsWizardPage* getSelectFolderKeyPermissionsWizardPage() const;
    SelectActiveStatusWizardPage* getSelectActiveStatusWizardPage() const;
    SelectActiveMonthsWizardPage* getSelectActiveMonthsWizardPage() const;
    SelectActiveDaysWizardPage* getSelectActiveDaysWizardPage() const;
    SelectActiveHoursWizardPage* getSelectActiveHoursWizardPage() const;
    SelectSessionDurationWizardPage* getSelectSessionDurationWizardPage() const;
    SelectExpirationDateWizardPage* getSelectExpirationDateWizardPage() const;
    SelectPasscodeWizardPage* getSelectPasscodeWizardPage() const;
    SelectFolderKeyUserWizardPage* getSelectFolderKeyUserWizardPage() const;
    CreateFolderKeyConfirmationWizardPage* getCreateFolderKeyConfirmationWizardPage() const;

public slots:
    void accept() override;

private:
    int m_folderId;
    QString m_folderName;
    CreateFolderKeyIntroductionWizardPage* m_introductionPage;
    SelectFolderKeyPermissionsWizardPage* m_permissionsPage;
    SelectActiveStatusWizardPage* m_activeStatusPage;
    SelectActiveMonthsWizardPage* m_activeMonthsPage;
    SelectActiveDaysWizardPage* m_activeDaysPage;
    SelectActiveHoursWizardPage* m_activeHoursPage;
    SelectSessionDurationWizardPage* m_sessionDurationPage;
    SelectExpirationDateWizardPage* m_expirationDatePage;
    SelectPasscodeWizardPage* m_passcodePage;
    SelectFolderKeyUserWizardPage* m_userPage;
    CreateFolderKeyConfirmationWizardPage* m_confirmationPage;
};
