#pragma once

#include "documentsearchdialog.h"

#include "documentkeys3.pb.h"
#include "folderkey3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"

class QCheckBox;

// Searches the documents that one folder key lends to the logged-on user, optionally with the
// subfolders, by a table of criteria in one exchange with the server (select document key, tag
// 1), whose results show once they came. Each result row carries the user's DocumentKey under DocumentKeyRole and shows
// its document; a key the user has not opened yet is shown in bold. The caller reads
// selectedDocumentKeys() after an accepted modal::exec() and opens each key through its opener.
class FolderKeyDocumentSearchDialog : public DocumentSearchDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeyDocumentSearchDialog)

public:
    FolderKeyDocumentSearchDialog(const qelt::data::FolderKey& key, QWidget* parent = nullptr);
    ~FolderKeyDocumentSearchDialog() override;

    // The request for the key's folder, the logged-on user, the subfolder and all/any choices and
    // the criteria.
    qelt::data::SelectDocumentKeyRequest getSelectDocumentKeyRequest() const;
    // The records of the selected result rows, in the order the table reports them.
    qelt::data::DocumentKeys selectedDocumentKeys() const;

public slots:
    // Replaces the results by the keys the server finds, once they came; a search that failed
    // leaves the previous results and their selection in place and says why.
    void search() override;

private:
    // Replaces the results by the keys of the answer's reply.
    void listKeys(const Answer& answer, const qelt::data::SelectDocumentKeyReply& reply);

    // A copy: the dialog never depends on the lifetime of the caller's record.
    const qelt::data::FolderKey m_folderKey;
    QCheckBox* m_searchSubfoldersCheckBox;
};
