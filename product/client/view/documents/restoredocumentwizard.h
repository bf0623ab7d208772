#pragma once

#include "database/lib/dbid.h"

#include "document3.pb.h"
#include "folder3.pb.h"

#include <QString>
#include <QWizard>

#include <string>

class RestoreDocumentIntroductionWizardPage;
class RestoreDocumentSelectDocumentWizardPage;
class RestoreDocumentSelectFolderWizardPage;
class RestoreDocumentConfirmationWizardPage;

// Finds a document the user deleted, lets him pick one of its revisions and the folder to
// restore it in. The wizard changes nothing on the server: after an accepted run the caller
// inserts getDocument() in getDocumentFolderId(). The pages share their choices through the
// properties document, documentFolderId and documentFolderName.
class RestoreDocumentWizard : public QWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RestoreDocumentWizard)
    Q_PROPERTY(qelt::data::Document document READ getDocument WRITE setDocument)
    Q_PROPERTY(int documentFolderId READ documentFolderIdValue WRITE setDocumentFolderIdValue)
    Q_PROPERTY(QString documentFolderName READ getDocumentFolderName WRITE setDocumentFolderName)

public:
    enum PageId { IntroductionPage = 0, SelectDocumentPage = 1, SelectFolderPage = 2, ConfirmationPage = 3 };

    explicit RestoreDocumentWizard(QWidget* parent);
    ~RestoreDocumentWizard() override;

    qelt::data::Document getDocument() const;
    DbId getDocumentFolderId() const;
    QString getDocumentFolderName() const;
    void setDocument(const qelt::data::Document& document);
    void setDocumentFolderId(DbId folderId);
    void setDocumentFolderName(const QString& folderName);

    // Whether the folder holds a document of that name (a direct select, 37). False when the
    // exchange fails or the reply does not parse.
    static bool IsFolderParentOfDocumentName(int folderId, const std::string& name);
    // The folder of that id (a direct select, 40); an empty record when there is not exactly one.
    static qelt::data::Folder GetFolder(int folderId);
    // The user's home folder id, 0 when unset.
    static int HomeFolderId();

private:
    int documentFolderIdValue() const;
    void setDocumentFolderIdValue(int folderId);

    qelt::data::Document m_document;
    DbId m_documentFolderId;
    QString m_documentFolderName;
    RestoreDocumentIntroductionWizardPage* m_introductionPage;
    RestoreDocumentSelectDocumentWizardPage* m_selectDocumentPage;
    RestoreDocumentSelectFolderWizardPage* m_selectFolderPage;
    RestoreDocumentConfirmationWizardPage* m_confirmationPage;
};

// The confirmation test shared by the last page: a document, a folder name and a folder id are
// set, and the folder is the home folder or has a name.
bool IsRestoreSelectionComplete(const QWizard* wizard);

// Role of the deleted documents and revisions in the document page's table and list.
constexpr int DeletedDocumentRole = 1000;
