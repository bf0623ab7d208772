#pragma once

#include "abstractsearchdialog.h"
#include "documentsearchtableview.h"

// The search dialog frame with document criteria and the result columns document name,
// creation date and modification date (local time). The concrete dialogs decide what is
// searched and which record each result row carries.
class DocumentSearchDialog : public AbstractSearchDialog<DocumentSearchTableView>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentSearchDialog)

public:
    explicit DocumentSearchDialog(QWidget* parent = nullptr);
    ~DocumentSearchDialog() override;

public slots:
    void itemSelectionChanged() override;
    void reset() override;
};
