#pragma once

#include "documentkey3.pb.h"

#include <QList>
#include <QString>
#include <QWizard>

class CreateDocumentKeyConfirmationWizardPage;
class CreateDocumentKeyIntroductionWizardPage;
class SelectActiveDaysWizardPage;
class SelectActiveHoursWizardPage;
class SelectActiveMonthsWizardPage;
class SelectActiveStatusWizardPage;
class SelectDocumentKeyPermissionsWizardPage;
class SelectDocumentKeyUserWizardPage;
class SelectExpirationDateWizardPage;
class SelectPasscodeWizardPage;
class SelectRevisionWizardPage;
class SelectSessionDurationWizardPage;

// The wizard in which the owner of a document creates keys to it for other users: the pages
// collect the key's revision, permissions, active status, months, days, hours, session
// duration, expiration date and passcode and the users; documentKeys() gives one key per chosen
// user. The wizard sends nothing: its caller inserts the keys.
class CreateDocumentKeyWizard : public QWizard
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

    int getDocumentId() const;
    QString getDocumentName() const;

    CreateDocumentKeyIntroductionWizardPage* getCreateDocumentKeyIntroductionWizardPage() const;
    SelectRevisionWizardPage* getSelectRevisionWizardPage() const;
    SelectDocumentKeyPermissionsWizardPage* getSelectDocumentKeyPermissionsWizardPage() const;
    SelectActiveStatusWizardPage* getSelectActiveStatusWizardPage() const;
    SelectActiveMonthsWizardPage* getSelectActiveMonthsWizardPage() const;
    SelectActiveDaysWizardPage* getSelectActiveDaysWizardPage() const;
    SelectActiveHoursWizardPage* getSelectActiveHoursWizardPage() const;
    SelectSessionDurationWizardPage* getSelectSessionDurationWizardPage() const;
    SelectExpirationDateWizardPage* getSelectExpirationDateWizardPage() const;
    SelectPasscodeWizardPage* getSelectPasscodeWizardPage() const;
    SelectDocumentKeyUserWizardPage* getSelectDocumentKeyUserWizardPage() const;
    CreateDocumentKeyConfirmationWizardPage* getCreateDocumentKeyConfirmationWizardPage() const;

public slots:
    void accept() override;

private:
    int m_documentId;
    QString m_documentName;
    CreateDocumentKeyIntroductionWizardPage* m_introductionPage;
    SelectRevisionWizardPage* m_revisionPage;
    SelectDocumentKeyPermissionsWizardPage* m_permissionsPage;
    SelectActiveStatusWizardPage* m_activeStatusPage;
    SelectActiveMonthsWizardPage* m_activeMonthsPage;
    SelectActiveDaysWizardPage* m_activeDaysPage;
    SelectActiveHoursWizardPage* m_activeHoursPage;
    SelectSessionDurationWizardPage* m_sessionDurationPage;
    SelectExpirationDateWizardPage* m_expirationDatePage;
    SelectPasscodeWizardPage* m_passcodePage;
    SelectDocumentKeyUserWizardPage* m_userPage;
    CreateDocumentKeyConfirmationWizardPage* m_confirmationPage;
};
