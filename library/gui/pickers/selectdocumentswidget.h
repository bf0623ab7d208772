#pragma once

#include "abstractselectionwidget.h"

#include "database/lib/dbid.h"

#include "document3.pb.h"
#include "documents3.pb.h"
#include "folder3.pb.h"

#include <QList>
#include <QSet>

class QToolButton;


// Picks documents of the logged-on user: walks his folders from the home folder (back, home,
// forward), offers the documents of included folders in the unselected list and moves documents
// between that list and the selected list. Every read is an exchange of its own with the server
// (select folder, select document, tag 1), which returns at once: what it lists shows once its
// answer came, in the order the reads were asked, and a read that failed says so over the list it
// was for. The widget does not lay itself out: the host
// installs getLayout() and calls init(). The buttons follow the widget's modes, which it
// announces with setMode(int); the mode numbers are public for hosts that react to them.
class SelectDocumentsWidget : public AbstractSelectionWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectDocumentsWidget)

public:
    explicit SelectDocumentsWidget(QWidget* parent = nullptr);
    ~SelectDocumentsWidget() override;

    void setUserId(int userId);
    // Puts the document into the selected list unless one with the same id stands there.
    void addDocument(const qelt::data::Document& document);
    bool isDocumentAdded(const qelt::data::Document& document) const;
    // A document the picker never offers.
    void addExcludedDocument(int documentId);
    // The documents of the selected list, in list order (ascending by name).
    qelt::data::Documents selectedDocuments() const;
    // Offers the folder's documents that are neither selected nor offered already, once they came.
    void includeFolder(const qelt::data::Folder& folder);
    // Offers the document in the unselected list.
    void includeDocument(const qelt::data::Document& document);
    // Lists the subfolders of the folder; once they were listed, the folder goes on the back
    // history.
    void selectFolder(int folderId);

    // The modes of the folders list, numbered after modeInitial and before the list modes.
    const int modeNoFolders;
    const int modeFoldersListed;
    const int modeNoFolderHighlighted;
    const int modeFolderHighlighted;
    const int modeFoldersIncluded;
    const int modeAllFoldersIncluded;

public slots:
    // Starts over at the home folder: empties both histories, lists the home folder's subfolders
    // and offers its documents. The selected list and the exclusions stay.
    void init() override;
    void selectHomeFolder();
    void undoSelectFolder();
    void redoSelectFolder();
    void folderItemDoubleClicked(QListWidgetItem* item);
    void foldersListWidgetItemSelectionChanged();
    void unselectedDocumentsListWidgetItemSelectionChanged();
    void selectedDocumentsListWidgetItemSelectionChanged();
    void enterMode(int mode);
    void leaveMode(int mode);

protected:
    void includeItem(const QListWidgetItem& item) override;

private:
    bool isDocumentIncluded(const qelt::data::Document& document) const;

    QToolButton* m_backToolButton = nullptr;
    QToolButton* m_homeToolButton = nullptr;
    QToolButton* m_forwardToolButton = nullptr;
    DbId m_userId;
    QSet<int> m_excludedDocuments;
    QList<int> m_backHistory;
    QList<int> m_forwardHistory;
};
