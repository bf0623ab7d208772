#pragma once

#include <QTableView>

class QStandardItemModel;

// The table of search criteria of a search dialog: one criterion per row, each edited by a
// persistent criterion editor in column 0. A click on the "+" column header appends a row, a
// click on a row's "-" header removes it. The item of each row carries the criterion under
// SubjectRole, PredicateRole, TextRole and DateRole once its editor reported a change; the
// dialogs build their requests from these roles alone.
class SearchTableView : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchTableView)

public:
    enum Role {
        SubjectRole = Qt::UserRole + 1, // int, the subject index
        PredicateRole = Qt::UserRole + 2, // int, the predicate index, read by the subject
        TextRole = Qt::UserRole + 3, // QString, trimmed
        DateRole = Qt::UserRole + 4, // QDate
    };

    explicit SearchTableView(QWidget* parent = nullptr);
    ~SearchTableView() override;

    QStandardItemModel* getStandardItemModel() const;

public slots:
    // Appends one criterion; the header section clicked does not matter.
    void addRow(int logicalIndex);
    // Removes the criterion in that row, the last one included.
    void deleteRow(int logicalIndex);

protected slots:
    // Decorates each new row's header and opens its persistent editor.
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    QStandardItemModel* m_standardItemModel;
};
