#pragma once

#include "documentsearchdialog.h"

#include "documents3.pb.h"
#include "folder3.pb.h"
#include "selectdocumentrequest3.pb.h"

class QCheckBox;

// Searches the documents of one folder, optionally with its subfolders, by a table of criteria
// in one exchange with the server (select document, tag 1), whose results show once they came. Each result row carries its
// Document under DocumentRole; the caller reads selectedDocuments() after an accepted modal::exec().
class FolderDocumentSearchDialog : public DocumentSearchDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderDocumentSearchDialog)

public:
    FolderDocumentSearchDialog(const qelt::data::Folder& folder, QWidget* parent = nullptr);
    ~FolderDocumentSearchDialog() override;

    // The request for the dialog's current folder, subfolder choice, all/any choice and criteria.
    qelt::data::SelectDocumentRequest getSelectDocumentRequest() const;
    // The records of the selected result rows, in the order the table reports them.
    qelt::data::Documents selectedDocuments() const;

public slots:
    // Replaces the results by the documents the server finds, once they came; a search that
    // failed leaves the result table empty and says why.
    void search() override;

private:
    // A copy: the dialog never depends on the lifetime of the caller's record.
    const qelt::data::Folder m_folder;
    QCheckBox* m_searchSubfoldersCheckBox;
};
