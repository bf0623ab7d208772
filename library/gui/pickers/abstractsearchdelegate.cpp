/*
 * Carries a search criterion between an open editor and its row in the model. The view calls
 * setEditorData() to fill the editor and setModelData() to store its values, while reportChanges()
 * links the editor's change signal to that storing step.
 */
#include "abstractsearchdelegate.h"

#include "abstractsearcheditor.h"
#include "searchtableview.h"

AbstractSearchDelegate::AbstractSearchDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{ }

AbstractSearchDelegate::~AbstractSearchDelegate() = default;

void AbstractSearchDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* searchEditor = qobject_cast<AbstractSearchEditor*>(editor);
    if (!searchEditor)
        return;
    const QVariant subject = index.data(SearchTableView::SubjectRole);
    const QVariant predicate = index.data(SearchTableView::PredicateRole);
    const QVariant text = index.data(SearchTableView::TextRole);
    const QVariant date = index.data(SearchTableView::DateRole);
    // setModelData() fills a new row one role at a time. If the view refreshes the editor after
    // the subject alone is stored, this returns, so the predicate, text and date just entered are
    // not overwritten with empty values.
    if (!subject.isValid() || !predicate.isValid() || !text.isValid() || !date.isValid())
        return;
    searchEditor->setSubject(subject.toInt());
    searchEditor->setPredicate(predicate.toInt());
    searchEditor->setText(text.toString());
    searchEditor->setDate(date.toDate());
}

void AbstractSearchDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* searchEditor = qobject_cast<AbstractSearchEditor*>(editor);
    if (!searchEditor || !model)
        return;
    model->setData(index, searchEditor->getSubject(), SearchTableView::SubjectRole);
    model->setData(index, searchEditor->getPredicate(), SearchTableView::PredicateRole);
    model->setData(index, searchEditor->getText(), SearchTableView::TextRole);
    model->setData(index, searchEditor->getDate(), SearchTableView::DateRole);
}

void AbstractSearchDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

QWidget* AbstractSearchDelegate::reportChanges(AbstractSearchEditor* editor) const
{
    // The signal is passed straight on: an item view answers commitData by calling setModelData(),
    // so the model follows each reported change while the editor stays open.
    connect(editor, &AbstractSearchEditor::commitData, this, &QAbstractItemDelegate::commitData);
    return editor;
}
