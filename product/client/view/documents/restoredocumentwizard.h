#pragma once

#include "database/lib/dbid.h"

#include "document3.pb.h"
#include "folder3.pb.h"

#include <QString>
#include <QWizard>

#include <functional>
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

    // What a check of the folder to restore a document in found.
    struct Target
    {
        enum class Verdict {
            Free, // the folder exists and holds no document of the name
            NameTaken, // it holds a document of the name
            FolderGone, // the server no longer holds the folder
            NotRead, // the folder or its documents could not be read: why says why
        };
        Verdict verdict = Verdict::NotRead;
        // The folder as the server holds it; of the home folder, its id alone.
        qelt::data::Folder folder;
        QString why;
    };
    // Reads the folder (a direct select, 40; not the home folder, which exists whatever the
    // server answers when asked for it by its id) and the documents it holds (37) together, and
    // hands done what they tell of a restore there under that name, once both are in, unless
    // context has gone by then. A read that failed never passes for a free name.
    static void CheckTarget(
        QObject* context, int folderId, const std::string& name, std::function<void(const Target&)> done);
    // A page's check of its target: how many it started, whether one is on its way, and whether
    // the wizard goes on from one that found the folder free.
    struct TargetCheck
    {
        int count = 0;
        bool checking = false;
        bool checked = false;
    };
    // The check a page's Next waits for: `checking` holds until its answer came, and the page
    // tells again whether it is complete each way. The answer counts only when the page started
    // no other check since (`count`) and is still shown: then the user reads why the folder
    // cannot take the document (`warn`), or `take` keeps the folder found and the wizard goes on,
    // with `checked` set while it does. `check` is the page's own, which lives as long as the page.
    static void CheckTargetForPage(QWizard* owner, QWizardPage* page, TargetCheck& check, int folderId,
        const std::string& name, std::function<void(const QString&)> warn,
        std::function<void(const qelt::data::Folder&)> take);
    // Why the folder checked cannot take the document, in the words the user reads; empty when
    // it can.
    static QString WhyNot(const Target& target);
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
