#include "accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTabBar>

namespace {

// Qt's accessible lists, trees, tables and tab bars say of the current item (row, cell, tab) that
// it has the focus whether or not its view has it, and of the items of a hidden view that they are
// shown: a screen reader then reads a row of a list the user is not in, or a day of a calendar on
// a wizard page that is not shown, as where the keyboard is. These interfaces stand in for Qt's
// own, which they ask for everything else: an item has the focus only while its view has it, and
// the items of a hidden view are hidden.

class ViewStates;

// One item (a cell, a row of a list or tree, a header) of a view, as Qt's interface gives it.
class ItemState : public QAccessibleInterface
{
public:
    ItemState(QAccessible::Id inner, QWidget* view)
        : m_inner(inner)
        , m_view(view)
    { }

    QAccessibleInterface* inner() const { return QAccessible::accessibleInterface(m_inner); }
    QAccessible::Id innerId() const { return m_inner; }

    bool isValid() const override
    {
        QAccessibleInterface* item = inner();
        return m_view && item && item->isValid();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* item = inner();
        return item ? item->window() : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* item = inner();
        return item ? item->childAt(x, y) : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface* child(int index) const override
    {
        QAccessibleInterface* item = inner();
        return item ? item->child(index) : nullptr;
    }
    int childCount() const override
    {
        QAccessibleInterface* item = inner();
        return item ? item->childCount() : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QAccessibleInterface* item = inner();
        return item ? item->indexOfChild(child) : -1;
    }
    QString text(QAccessible::Text t) const override
    {
        QAccessibleInterface* item = inner();
        return item ? item->text(t) : QString();
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (QAccessibleInterface* item = inner())
            item->setText(t, text);
    }
    QRect rect() const override
    {
        QAccessibleInterface* item = inner();
        return item ? item->rect() : QRect();
    }
    QAccessible::Role role() const override
    {
        QAccessibleInterface* item = inner();
        return item ? item->role() : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessibleInterface* item = inner();
        if (!item || !m_view) {
            QAccessible::State gone;
            gone.invalid = true;
            return gone;
        }
        QAccessible::State state = item->state();
        if (!m_view->isVisible()) {
            state.invisible = true;
            state.focused = false;
        } else if (!m_view->hasFocus()) {
            state.focused = false;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        QAccessibleInterface* item = inner();
        return item ? item->interface_cast(type) : nullptr;
    }

private:
    const QAccessible::Id m_inner;
    const QPointer<QWidget> m_view;
};

// The view itself: Qt's interface of it, whose items it hands out as ItemStates.
class ViewStates : public QAccessibleInterface, public QAccessibleTableInterface
{
public:
    ViewStates(QAccessibleInterface* inner, QWidget* view)
        : m_inner(QAccessible::uniqueId(inner))
        , m_view(view)
    { }

    ~ViewStates() override
    {
        for (const QAccessible::Id item : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(item);
        QAccessible::deleteAccessibleInterface(m_inner);
    }

    QAccessibleInterface* inner() const { return QAccessible::accessibleInterface(m_inner); }

    bool isValid() const override
    {
        QAccessibleInterface* view = inner();
        return view && view->isValid();
    }
    QObject* object() const override { return m_view; }
    QWindow* window() const override
    {
        QAccessibleInterface* view = inner();
        return view ? view->window() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        QAccessibleInterface* view = inner();
        return view ? view->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    }
    QAccessibleInterface* focusChild() const override
    {
        QAccessibleInterface* view = inner();
        return view ? item(view->focusChild()) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* view = inner();
        return view ? item(view->childAt(x, y)) : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        QAccessibleInterface* view = inner();
        return view ? view->parent() : nullptr;
    }
    QAccessibleInterface* child(int index) const override
    {
        QAccessibleInterface* view = inner();
        return view ? item(view->child(index)) : nullptr;
    }
    int childCount() const override
    {
        QAccessibleInterface* view = inner();
        return view ? view->childCount() : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QAccessibleInterface* view = inner();
        if (!view)
            return -1;
        if (const auto* state = dynamic_cast<const ItemState*>(child))
            child = state->inner();
        return child ? view->indexOfChild(child) : -1;
    }
    QString text(QAccessible::Text t) const override
    {
        QAccessibleInterface* view = inner();
        return view ? view->text(t) : QString();
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (QAccessibleInterface* view = inner())
            view->setText(t, text);
    }
    QRect rect() const override
    {
        QAccessibleInterface* view = inner();
        return view ? view->rect() : QRect();
    }
    QAccessible::Role role() const override
    {
        QAccessibleInterface* view = inner();
        return view ? view->role() : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessibleInterface* view = inner();
        return view ? view->state() : QAccessible::State();
    }
    QColor foregroundColor() const override
    {
        QAccessibleInterface* view = inner();
        return view ? view->foregroundColor() : QColor();
    }
    QColor backgroundColor() const override
    {
        QAccessibleInterface* view = inner();
        return view ? view->backgroundColor() : QColor();
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return table() ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
        QAccessibleInterface* view = inner();
        return view ? view->interface_cast(type) : nullptr;
    }

    // The table of Qt's interface, asked for all but the items it hands out.
    QAccessibleInterface* caption() const override { return table() ? table()->caption() : nullptr; }
    QAccessibleInterface* summary() const override { return table() ? table()->summary() : nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        return table() ? item(table()->cellAt(row, column)) : nullptr;
    }
    int selectedCellCount() const override { return table() ? table()->selectedCellCount() : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        if (table()) {
            for (QAccessibleInterface* cell : table()->selectedCells())
                cells << item(cell);
        }
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return table() ? table()->columnDescription(column) : QString();
    }
    QString rowDescription(int row) const override
    {
        return table() ? table()->rowDescription(row) : QString();
    }
    int selectedColumnCount() const override { return table() ? table()->selectedColumnCount() : 0; }
    int selectedRowCount() const override { return table() ? table()->selectedRowCount() : 0; }
    int columnCount() const override { return table() ? table()->columnCount() : 0; }
    int rowCount() const override { return table() ? table()->rowCount() : 0; }
    QList<int> selectedColumns() const override
    {
        return table() ? table()->selectedColumns() : QList<int>();
    }
    QList<int> selectedRows() const override { return table() ? table()->selectedRows() : QList<int>(); }
    bool isColumnSelected(int column) const override { return table() && table()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return table() && table()->isRowSelected(row); }
    bool selectRow(int row) override { return table() && table()->selectRow(row); }
    bool selectColumn(int column) override { return table() && table()->selectColumn(column); }
    bool unselectRow(int row) override { return table() && table()->unselectRow(row); }
    bool unselectColumn(int column) override { return table() && table()->unselectColumn(column); }
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        if (table())
            table()->modelChange(event);
    }

private:
    QAccessibleTableInterface* table() const
    {
        QAccessibleInterface* view = inner();
        return view ? view->tableInterface() : nullptr;
    }

    // The stand-in of one of Qt's items, made once; a widget (an editor open over an item) is
    // handed out as it is.
    QAccessibleInterface* item(QAccessibleInterface* innerItem) const
    {
        if (!innerItem || innerItem->object())
            return innerItem;
        const QAccessible::Id innerId = QAccessible::uniqueId(innerItem);
        if (const QAccessible::Id known = m_items.value(innerId)) {
            if (QAccessibleInterface* state = QAccessible::accessibleInterface(known))
                return state;
        }
        forgetGoneItems();
        auto* state = new ItemState(innerId, m_view);
        m_items.insert(innerId, QAccessible::registerAccessibleInterface(state));
        return state;
    }

    // Qt drops the interfaces of items the model took away; their stand-ins go with them, now
    // and then.
    void forgetGoneItems() const
    {
        if (m_items.size() < m_itemsAtLastCheck * 2 + 64)
            return;
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (!QAccessible::accessibleInterface(it.key())) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = m_items.erase(it);
            } else {
                ++it;
            }
        }
        m_itemsAtLastCheck = int(m_items.size());
    }

    const QAccessible::Id m_inner;
    const QPointer<QWidget> m_view;
    // By the id of Qt's item, the id of its stand-in.
    mutable QHash<QAccessible::Id, QAccessible::Id> m_items;
    mutable int m_itemsAtLastCheck = 0;
};

bool g_asking = false;

QAccessibleInterface* itemViewFactory(const QString&, QObject* object)
{
    auto* view = qobject_cast<QWidget*>(object);
    if (!view || g_asking || !(qobject_cast<QAbstractItemView*>(object) || qobject_cast<QTabBar*>(object)))
        return nullptr;
    // Qt's own interface is made and kept for the view first; the stand-in then takes its place
    // as the view's interface, and frees it when the view goes.
    g_asking = true;
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(view);
    g_asking = false;
    if (!inner)
        return nullptr;
    return new ViewStates(inner, view);
}

} // namespace

namespace accessibility {

void keepItemFocusTrue()
{
    static const bool installed = [] {
        QAccessible::installFactory(itemViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace accessibility
