#pragma once

#include "abstractsearchdelegate.h"

// The delegate of the document criteria table: creates a DocumentSearchEditor per row.
class DocumentSearchDelegate : public AbstractSearchDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentSearchDelegate)

public:
    explicit DocumentSearchDelegate(QObject* parent = nullptr);
    ~DocumentSearchDelegate() override;

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
