#pragma once

#include "searchtableview.h"

class DocumentSearchDelegate;

// The criteria table of the document searches: starts with one criterion edited by a
// DocumentSearchEditor.
class DocumentSearchTableView : public SearchTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentSearchTableView)

public:
    explicit DocumentSearchTableView(QWidget* parent = nullptr);
    ~DocumentSearchTableView() override;

private:
    DocumentSearchDelegate* m_delegate;
};
