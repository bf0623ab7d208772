#include "listselection_p.h"

#include "gui/itemicons.h"
#include "gui/utils.h"
#include "gui/window/listrows.h"
#include "gui/window/mode.h"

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

template <typename Name>
QListWidgetItem* newNamedItem(
    const QString& icon, int type, const Name& name, int role, const QVariant& record)
{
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

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttonBox;
}

TransferLists::TransferLists(QListWidget* unselected, QListWidget* selected, const Modes& modes,
    std::function<void(int)> announce, ItemAction choose, ItemAction offer)
    : m_unselected(unselected)
    , m_selected(selected)
    , m_modes(modes)
    , m_announce(std::move(announce))
    , m_choose(std::move(choose))
    , m_offer(std::move(offer))
    , m_unselectedIndex(unselected)
    , m_selectedIndex(selected)
{ }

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
    for (int row = 0; row < m_selected->count(); ++row)
        items.append(m_selected->item(row));
    return items;
}

void TransferLists::move(
    QListWidget* from, QListWidget* to, const ItemAction& action, int fromLeft, int fromEmptied, int toListed)
{
    const QList<QListWidgetItem*> highlighted = from->selectedItems();
    if (highlighted.isEmpty())
        return;
    const int before = to->count();
    for (const QListWidgetItem* item : highlighted)
        action(item);
    qDeleteAll(from->selectedItems());
    m_announce(from->count() > 0 ? fromLeft : fromEmptied);
    if (to->count() > before)
        m_announce(toListed);
}

void TransferLists::add()
{
    move(m_unselected, m_selected, m_choose, m_modes.noUnselectedHighlighted, m_modes.noUnselected,
        m_modes.selectedListed);
}

void TransferLists::addAll()
{
    m_unselected->selectAll();
    add();
}

void TransferLists::remove()
{
    move(m_selected, m_unselected, m_offer, m_modes.noSelectedHighlighted, m_modes.noSelected,
        m_modes.unselectedListed);
}

void TransferLists::removeAll()
{
    m_selected->selectAll();
    remove();
}

void TransferLists::unselectedHighlightChanged() const
{
    m_announce(highlightMode(*m_unselected, m_modes.unselectedHighlighted, m_modes.noUnselectedHighlighted));
}

void TransferLists::selectedHighlightChanged() const
{
    m_announce(highlightMode(*m_selected, m_modes.selectedHighlighted, m_modes.noSelectedHighlighted));
}

} // namespace listselection
