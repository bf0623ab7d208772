#pragma once

#include "gui/window/mode.h"

#include "database/lib/dbid.h"

#include "document3.pb.h"
#include "documents3.pb.h"
#include "folder3.pb.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace listselection {
class TransferLists;
}

// Picks documents of the logged-on user: walks his folders from the home folder (back, home,
// forward), offers the documents of included folders in the unselected list and moves documents
// between that list and the selected list. Every read is a blocking exchange of its own with the
// server (select folder, select document, tag 1). The widget does not lay itself out: the host
// installs getLayout() and calls init(). The buttons follow the widget's modes, which it
// announces with setMode(int); the mode numbers are public for hosts that react to them.
class SelectDocumentsWidget : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectDocumentsWidget)

public:
    explicit SelectDocumentsWidget(QWidget* parent = nullptr);
    ~SelectDocumentsWidget() override;

    QHBoxLayout* getLayout() const;
    void setUserId(int userId);
    // Puts the document into the selected list unless one with the same id stands there.
    void addDocument(const qelt::data::Document& document);
    bool isDocumentAdded(const qelt::data::Document& document) const;
    // A document the picker never offers.
    void addExcludedDocument(int documentId);
    // The documents of the selected list, in list order (ascending by name).
    qelt::data::Documents selectedDocuments() const;
    // Offers the folder's documents that are neither selected nor offered already.
    void includeFolder(const qelt::data::Folder& folder);
    // Offers the document in the unselected list.
    void includeDocument(const qelt::data::Document& document);
    // Lists the subfolders of the folder; on success the folder goes on the back history.
    void selectFolder(int folderId);

private:
    // Declared before the mode numbers, which it hands out.
    Mode* const m_mode;

public:
    const int modeInitial;
    const int modeNoFolders;
    const int modeFoldersListed;
    const int modeNoFolderHighlighted;
    const int modeFolderHighlighted;
    const int modeFoldersIncluded;
    const int modeAllFoldersIncluded;
    const int modeNoUnselected;
    const int modeUnselectedListed;
    const int modeNoUnselectedHighlighted;
    const int modeUnselectedHighlighted;
    const int modeNoSelected;
    const int modeSelectedListed;
    const int modeNoSelectedHighlighted;
    const int modeSelectedHighlighted;

signals:
    void setMode(int mode);

public slots:
    // Starts over at the home folder: empties both histories, lists the home folder's subfolders
    // and offers its documents. The selected list and the exclusions stay.
    void init();
    void selectHomeFolder();
    void undoSelectFolder();
    void redoSelectFolder();
    void folderItemDoubleClicked(QListWidgetItem* item);
    void foldersListWidgetItemSelectionChanged();
    void unselectedDocumentsListWidgetItemSelectionChanged();
    void selectedDocumentsListWidgetItemSelectionChanged();
    void include();
    void includeAll();
    void add();
    void addAll();
    void remove();
    void removeAll();
    void enterMode(int mode);
    void leaveMode(int mode);

private:
    bool isDocumentIncluded(const qelt::data::Document& document) const;

    QListWidget* m_foldersListWidget;
    QListWidget* m_unselectedDocumentsListWidget;
    QListWidget* m_selectedDocumentsListWidget;
    QToolButton* m_backToolButton;
    QToolButton* m_homeToolButton;
    QToolButton* m_forwardToolButton;
    QPushButton* m_includePushButton;
    QPushButton* m_includeAllPushButton;
    QPushButton* m_addPushButton;
    QPushButton* m_addAllPushButton;
    QPushButton* m_removePushButton;
    QPushButton* m_removeAllPushButton;
    QLabel* m_unselectedDocumentsLabel;
    QLabel* m_selectedDocumentsLabel;
    QHBoxLayout* m_layout;
    DbId m_userId;
    QSet<int> m_excludedDocuments;
    QList<int> m_backHistory;
    QList<int> m_forwardHistory;
    // The unselected and the selected list, their records by id and the moves between them.
    std::unique_ptr<listselection::TransferLists> m_lists;
};
