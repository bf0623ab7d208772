#pragma once

#include "abstractsearchdialogbase.h"

// The search dialog frame over the criteria table of one kind of search (document or message
// criteria); see AbstractSearchDialogBase for the frame itself.
template <typename TableView> class AbstractSearchDialog : public AbstractSearchDialogBase
{
public:
    explicit AbstractSearchDialog(QWidget* parent = nullptr)
        : AbstractSearchDialogBase(parent)
        , m_tableView(new TableView(this))
    {
        setCriteriaTableView(m_tableView);
    }

    TableView* criteriaTableView() const { return m_tableView; }

protected:
    TableView* m_tableView;
};
