#pragma once

#include "searchtableview.h"

class MessageSearchDelegate;

// The criteria table of the message search: starts with one criterion edited by a
// MessageSearchEditor.
class MessageSearchTableView : public SearchTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageSearchTableView)

public:
    explicit MessageSearchTableView(QWidget* parent = nullptr);
    ~MessageSearchTableView() override;

private:
    MessageSearchDelegate* m_delegate;
};
