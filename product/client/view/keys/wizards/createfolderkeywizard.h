#pragma once

#include "createkeywizard.h"

#include "folderkey3.pb.h"

#include <QList>

class CreateFolderKeyConfirmationWizardPage;
class CreateFolderKeyIntroductionWizardPage;
class SelectFolderKeyPermissionsWizardPage;
class SelectFolderKeyUserWizardPage;

// The wizard in which the owner of a folder creates keys to it for other users: the pages
// collect the key's permissions, active status, months, days, hours, session duration,
// expiration date and passcode and the users; folderKeys() gives one key per chosen user. The
// wizard sends nothing: its caller inserts the keys.
class CreateFolderKeyWizard : public CreateKeyWizard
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

    int getFolderId() const { return m_objectId; }
    QString getFolderName() const { return m_objectName; }

    CreateFolderKeyIntroductionWizardPage* getCreateFolderKeyIntroductionWizardPage() const
    {
        return m_introductionPage;
    }
    SelectFolderKeyPermissionsWizardPage* getSelectFolderKeyPermissionsWizardPage() const
    {
        return m_permissionsPage;
    }
    SelectFolderKeyUserWizardPage* getSelectFolderKeyUserWizardPage() const { return m_userPage; }
    CreateFolderKeyConfirmationWizardPage* getCreateFolderKeyConfirmationWizardPage() const
    {
        return m_confirmationPage;
    }

private:
    CreateFolderKeyIntroductionWizardPage* m_introductionPage;
    SelectFolderKeyPermissionsWizardPage* m_permissionsPage;
    SelectFolderKeyUserWizardPage* m_userPage;
    CreateFolderKeyConfirmationWizardPage* m_confirmationPage;
};
