/*
 * Builds the widgets, items and layouts the pickers share, and moves records between an offered
 * and a chosen list. Add, Add All, Remove and Remove All go through ask() into a queue;
 * startNext() takes one move at a time, turns its rows into type-and-id keys and hands them to the
 * slices, which call moveRow() for each key. endMove() announces the modes and starts the next
 * move, until the queue is empty and m_moved runs. Both directions share this path, since way()
 * swaps lists, indexes, actions and modes. Rows may shift or vanish between slices, so keys are
 * kept, not item pointers.
 */
#include "listselection_p.h"

#include "gui/itemicons.h"
#include "gui/utils.h"
#include "gui/window/listrows.h"
#include "gui/window/mode.h"

#include "database/lib/qeltassert.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace listselection {

void giveCurrentItem(QListWidget* list)
{
    // NoUpdate moves only the current item; the default command would also highlight the first
    // row, as if the user had picked it.
    if (list->hasFocus() && !list->currentItem() && list->count() > 0)
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

bool hasSelectedItem(const QListWidget& list)
{
    const QItemSelectionModel* selection = list.selectionModel();
    if (!selection || !selection->hasSelection())
        return false;
    // Only the items that can be selected and are enabled count, as for selectedItems().
    for (const QItemSelectionRange& range : selection->selection()) {
        if (!range.isValid() || !range.model())
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            for (int column = range.left(); column <= range.right(); ++column) {
                // A range gives only its corners, so each cell is reached as a sibling of the top
                // left one. With selectable, enabled items the first cell already answers, however
                // large the selection is.
                const Qt::ItemFlags flags = range.model()->flags(range.topLeft().sibling(row, column));
                if ((flags & Qt::ItemIsSelectable) && (flags & Qt::ItemIsEnabled))
                    return true;
            }
        }
    }
    return false;
}

int highlightMode(const QListWidget& list, int someHighlighted, int noneHighlighted)
{
    return hasSelectedItem(list) ? someHighlighted : noneHighlighted;
}

QListWidget* newListWidget(const QString& objectName, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(objectName);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    // With sorting on, an added or removed item can shift the others, so a row number is no
    // lasting handle to an item.
    list->setSortingEnabled(true);
    listrows::layOutUniformly(list);
    return list;
}

QPushButton* newPushButton(
    const QString& icon, const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(itemicons::icon(icon), text, parent);
    button->setObjectName(objectName);
    return button;
}

QHBoxLayout* buttonRow(QPushButton* first, QPushButton* second)
{
    auto* row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

namespace {

// Puts the list and the row of its two buttons below what the column already holds.
QVBoxLayout* withList(QVBoxLayout* column, QListWidget* list, QPushButton* first, QPushButton* second)
{
    column->addWidget(list);
    column->addLayout(buttonRow(first, second));
    return column;
}

} // namespace

QVBoxLayout* column(QLayout* above, QListWidget* list, QPushButton* first, QPushButton* second)
{
    auto* column = new QVBoxLayout;
    column->addLayout(above);
    return withList(column, list, first, second);
}

QVBoxLayout* column(QWidget* above, QListWidget* list, QPushButton* first, QPushButton* second)
{
    auto* column = new QVBoxLayout;
    column->addWidget(above);
    return withList(column, list, first, second);
}

void registerProperty(
    Mode* mode, int number, const QList<QObject*>& objects, const char* property, bool value)
{
    for (QObject* object : objects)
        mode->registerProp(number, Mode::Entering, object, property, value);
}

namespace {

// One body for both newItem() overloads: the name's type stays open, so that SetShownText()
// receives the std::string or QString as it came.
template <typename Name>
QListWidgetItem* newNamedItem(
    const QString& icon, int type, const Name& name, int role, const QVariant& record)
{
    // Made without a list, the item belongs to the caller until a list takes it over.
    auto* item = new QListWidgetItem(itemicons::icon(icon), QString(), nullptr, type);
    utils::SetShownText(item, name);
    item->setData(role, record);
    return item;
}

} // namespace

QListWidgetItem* newItem(
    const QString& icon, int type, const std::string& name, int role, const QVariant& record)
{
    return newNamedItem(icon, type, name, role, record);
}

QListWidgetItem* newItem(const QString& icon, int type, const QString& name, int role, const QVariant& record)
{
    return newNamedItem(icon, type, name, role, record);
}

QDialogButtonBox* layOutPickerDialog(
    QDialog* dialog, QHBoxLayout* pickerLayout, const QString& windowTitle, const QString& windowIcon)
{
    auto* buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    dialog->setWindowTitle(windowTitle);
    dialog->setWindowIcon(itemicons::icon(windowIcon));
    dialog->setMinimumWidth(800);
    dialog->setMinimumHeight(600);

    auto* line = new QFrame(dialog);
    line->setFrameStyle(QFrame::HLine | QFrame::Raised);
    line->setMinimumHeight(10);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(pickerLayout);
    layout->addWidget(line);
    layout->addWidget(buttonBox);

    // Reset has neither the accept nor the reject role, so these two connections leave it without
    // effect until the dialog connects it through the returned box.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttonBox;
}

// The list pointers are kept without taking ownership, so both lists must exist whenever a move or
// a query runs.
TransferLists::TransferLists(QObject* picker, QListWidget* unselected, QListWidget* selected,
    const Modes& modes, std::function<void(int)> announce, ItemAction choose, ItemAction offer,
    std::function<void()> moved)
    : m_unselected(unselected)
    , m_selected(selected)
    , m_modes(modes)
    , m_announce(std::move(announce))
    , m_choose(std::move(choose))
    , m_offer(std::move(offer))
    , m_moved(std::move(moved))
    , m_unselectedIndex(unselected)
    , m_selectedIndex(selected)
    , m_slices(picker)
{ }

TransferLists::~TransferLists() = default;

bool TransferLists::isSelected(int type, int id) const
{
    return m_selectedIndex.find(type, id) != nullptr;
}

bool TransferLists::isOffered(int type, int id) const
{
    return m_unselectedIndex.find(type, id) != nullptr;
}

QList<QListWidgetItem*> TransferLists::selectedItems() const
{
    QList<QListWidgetItem*> items;
    // Walks the rows because QListWidget::selectedItems() would give only the highlighted ones;
    // here selected means standing in the chosen list.
    for (int row = 0; row < m_selected->count(); ++row)
        items.append(m_selected->item(row));
    return items;
}

TransferLists::Way TransferLists::way(Direction direction) const
{
    // Choose goes from m_unselected to m_selected through m_choose; Offer mirrors every field and
    // goes through m_offer. The pointers lead to members of this object, so a Way is made where it
    // is needed and not stored.
    const bool choose = direction == Direction::Choose;
    Way go {};
    go.from = choose ? m_unselected : m_selected;
    go.to = choose ? m_selected : m_unselected;
    go.fromIndex = choose ? &m_unselectedIndex : &m_selectedIndex;
    go.toIndex = choose ? &m_selectedIndex : &m_unselectedIndex;
    go.action = choose ? &m_choose : &m_offer;
    go.fromLeft = choose ? m_modes.noUnselectedHighlighted : m_modes.noSelectedHighlighted;
    go.fromEmptied = choose ? m_modes.noUnselected : m_modes.noSelected;
    go.toListed = choose ? m_modes.selectedListed : m_modes.unselectedListed;
    return go;
}

std::vector<TransferLists::Key> TransferLists::highlightedKeys(Direction direction)
{
    const Way from = way(direction);
    // This is a separate list of pointers, so moveItem() can delete an item below without
    // disturbing the loop.
    const QList<QListWidgetItem*> highlighted = from.from->selectedItems();
    std::vector<Key> keys;
    keys.reserve(static_cast<std::size_t>(highlighted.size()));
    for (QListWidgetItem* item : highlighted) {
        const QVariant id = item->data(ItemIdRole);
        if (id.metaType().id() == QMetaType::Int) {
            keys.push_back({item->type(), id.toInt()});
            continue;
        }
        // Nothing could find it again later: it goes now, as every row went before moves were
        // sliced.
        QELT_ASSERT(id.isValid());
        moveItem(from, item);
    }
    return keys;
}

void TransferLists::add()
{
    ask({Direction::Choose, highlightedKeys(Direction::Choose)});
}

void TransferLists::addAll()
{
    // No keys yet: startNext() gathers them. If an Add of two rows is still under way, Add All
    // thus takes what that move leaves behind.
    ask({Direction::Choose, std::nullopt});
}

void TransferLists::remove()
{
    ask({Direction::Offer, highlightedKeys(Direction::Offer)});
}

void TransferLists::removeAll()
{
    ask({Direction::Offer, std::nullopt});
}

bool TransferLists::moving() const
{
    // A waiting move stands in m_asked, a started one in m_current until endMove(), so both have
    // to be looked at.
    return m_current || !m_asked.empty();
}

void TransferLists::stopMoving()
{
    // The queue is emptied first because endMove() goes on to startNext(), which would otherwise
    // begin a waiting move; finding none, it calls m_moved. Rows already moved stay moved.
    m_asked.clear();
    m_slices.stop();
    if (m_current)
        endMove(m_current->first, m_current->second);
}

void TransferLists::ask(Move move)
{
    // A move of highlighted rows when none was highlighted does nothing.
    if (move.keys && move.keys->empty())
        return;
    // While a move is under way the new one only waits here, and endMove() leads to it.
    m_asked.push_back(std::move(move));
    if (!m_current)
        startNext();
}

void TransferLists::startNext()
{
    // Also reached when Add All met an empty list, so m_moved can run although no row was moved.
    if (m_asked.empty()) {
        m_moved();
        return;
    }
    Move move = std::move(m_asked.front());
    m_asked.pop_front();
    const Direction direction = move.direction;
    const Way go = way(direction);
    if (!move.keys) {
        // Highlighting the whole list lets Add All and Remove All use the same key gathering as
        // Add and Remove.
        go.from->selectAll();
        move.keys = highlightedKeys(direction);
    }
    if (move.keys->empty()) {
        // Nothing to move: nothing happens, nor is anything announced.
        startNext();
        return;
    }
    // Later slices still need the keys after this call has returned, so the callable shares
    // ownership of them.
    const auto keys = std::make_shared<const std::vector<Key>>(std::move(*move.keys));
    // Set before the slices start, so that an ask() made while a row moves is queued instead of
    // starting a second move. The count is what endMove() compares with.
    m_current.emplace(direction, go.to->count());
    // The first slice runs now, in the caller's turn: a short move is made before the click
    // returns, as it always was.
    m_slices.applyEach(
        keys->size(), [this, direction, keys](std::size_t index) { moveRow(direction, (*keys)[index]); });
    // Closes the move once its rows are through; the check passes over a move that was already
    // ended.
    m_slices.then([this] {
        if (m_current)
            endMove(m_current->first, m_current->second);
    });
}

void TransferLists::moveItem(const Way& way, QListWidgetItem* item)
{
    // A record already standing in the target list is not handed to the action again, which could
    // list it twice; only its item here is deleted. Without an int id there is nothing to look up,
    // so the action runs.
    const QVariant id = item->data(ItemIdRole);
    if (id.metaType().id() != QMetaType::Int || !way.toIndex->find(item->type(), id.toInt()))
        (*way.action)(item);
    // The action reads the record from the item, so the deletion comes last. The item's destructor
    // also takes it out of its list.
    delete item;
}

void TransferLists::moveRow(Direction direction, const Key& key)
{
    const Way go = way(direction);
    if (QListWidgetItem* item = go.fromIndex->find(key.type, key.id))
        moveItem(go, item);
}

void TransferLists::endMove(Direction direction, int before)
{
    // Cleared before startNext(), which sets it anew for the next move. The arguments are copies,
    // so they survive the reset.
    m_current.reset();
    const Way go = way(direction);
    m_announce(go.from->count() > 0 ? go.fromLeft : go.fromEmptied);
    // With 3 items in the target before and 5 now, toListed is announced too. If each moved record
    // already stood there, the count stays 3 and only the source list's mode is announced.
    if (go.to->count() > before)
        m_announce(go.toListed);
    startNext();
}

void TransferLists::unselectedHighlightChanged() const
{
    // Announces on each call, even if the mode is the same as last time; no earlier mode is
    // remembered here.
    m_announce(highlightMode(*m_unselected, m_modes.unselectedHighlighted, m_modes.noUnselectedHighlighted));
}

void TransferLists::selectedHighlightChanged() const
{
    m_announce(highlightMode(*m_selected, m_modes.selectedHighlighted, m_modes.noSelectedHighlighted));
}

} // namespace listselection
