#pragma once

#include <QStyledItemDelegate>

class AbstractSearchEditor;

// Moves a criterion between its editor (an AbstractSearchEditor) and the row's item-data roles
// of the criteria table: subject, predicate, text and date, always all four together. The
// derived delegates create the editor of their kind of search.
class AbstractSearchDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractSearchDelegate)

public:
    explicit AbstractSearchDelegate(QObject* parent = nullptr);
    ~AbstractSearchDelegate() override;

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override = 0;
    // Gives the editor the stored criterion, only once the row holds all four roles.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    // For createEditor: passes every change the new editor reports on as this delegate's
    // commitData. Called once the editor is built, so its own start-up changes report nothing.
    QWidget* reportChanges(AbstractSearchEditor* editor) const;
};
