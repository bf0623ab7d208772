#pragma once

#include "abstractsearchdelegate.h"

// The delegate of the message criteria table: creates a MessageSearchEditor per row.
class MessageSearchDelegate : public AbstractSearchDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageSearchDelegate)

public:
    explicit MessageSearchDelegate(QObject* parent = nullptr);
    ~MessageSearchDelegate() override;

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
