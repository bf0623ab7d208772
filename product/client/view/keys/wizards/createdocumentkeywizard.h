#pragma once

#include "createkeywizard.h"

#include "documentkey3.pb.h"

#include <QList>

class CreateDocumentKeyConfirmationWizardPage;
class CreateDocumentKeyIntroductionWizardPage;
class SelectDocumentKeyPermissionsWizardPage;
class SelectDocumentKeyUserWizardPage;
class SelectRevisionWizardPage;

// The wizard in which the owner of a document creates keys to it for other users: the pages
// collect the key's revision, permissions, active status, months, days, hours, session
// duration, expiration date and passcode and the users; documentKeys() gives one key per chosen
// user. The wizard sends nothing: its caller inserts the keys.
class CreateDocumentKeyWizard : public CreateKeyWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateDocumentKeyWizard)

public:
    CreateDocumentKeyWizard(int documentId, const QString& documentName, QWidget* parent);
    ~CreateDocumentKeyWizard() override;

    // The key the current choices make, without document and holder.
    qelt::data::DocumentKey documentKey();
    // One copy of that key per chosen user, in the user page's order, with the document and the
    // user filled in; all share one creation date and one passcode verifier.
    QList<qelt::data::DocumentKey> documentKeys();

    int getDocumentId() const { return m_objectId; }
    QString getDocumentName() const { return m_objectName; }

    CreateDocumentKeyIntroductionWizardPage* getCreateDocumentKeyIntroductionWizardPage() const
    {
        return m_introductionPage;
    }
    SelectRevisionWizardPage* getSelectRevisionWizardPage() const { return m_revisionPage; }
    SelectDocumentKeyPermissionsWizardPage* getSelectDocumentKeyPermissionsWizardPage() const
    {
        return m_permissionsPage;
    }
    SelectDocumentKeyUserWizardPage* getSelectDocumentKeyUserWizardPage() const { return m_userPage; }
    CreateDocumentKeyConfirmationWizardPage* getCreateDocumentKeyConfirmationWizardPage() const
    {
        return m_confirmationPage;
    }

private:
    CreateDocumentKeyIntroductionWizardPage* m_introductionPage;
    SelectRevisionWizardPage* m_revisionPage;
    SelectDocumentKeyPermissionsWizardPage* m_permissionsPage;
    SelectDocumentKeyUserWizardPage* m_userPage;
    CreateDocumentKeyConfirmationWizardPage* m_confirmationPage;
};
