#pragma once

#include "abstractselectiondialog.h"

#include "documents3.pb.h"

class SelectDocumentsWidget;

// The document picker as a dialog: a SelectDocumentsWidget with Ok, Cancel and Reset (which
// starts over at the home folder). Ok is enabled while at least one document is selected. The
// host sets the user and the excluded documents, calls init(), runs modal::exec() and, when accepted,
// reads selectedDocuments().
class SelectDocumentsDialog : public AbstractSelectionDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectDocumentsDialog)

public:
    explicit SelectDocumentsDialog(QWidget* parent = nullptr);
    ~SelectDocumentsDialog() override;

    void setUserId(int userId);
    void addExcludedDocument(int documentId);
    qelt::data::Documents selectedDocuments() const;

public slots:
    // Follows the widget's modes: no document selected disables Ok, a document selected enables it.
    void setMode(int mode);

private:
    SelectDocumentsWidget* documents() const;
};
