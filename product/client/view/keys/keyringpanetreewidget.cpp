/*
 * Shared part of the keyring trees: the constructor ties column fitting to the sliced listing, and
 * the View slots each pass one group kind to the same toggling helper. Lookups by holder go
 * through the id index instead of walking the rows.
 */
#include "keyringpanetreewidget.h"

#include "keyringtree_p.h"

#include <QKeyEvent>

KeyringPaneTreeWidget::KeyringPaneTreeWidget(
    QWidget* parent, std::initializer_list<const char*> headers, const keytreeitems::Kinds& kinds)
    : AbstractPaneTreeWidget(parent)
    , m_index(this)
    , m_listing(this)
    , m_fit(std::make_unique<KeyTreeFit>(this, &m_listing))
    , m_kinds(kinds)
{
    setUpKeyTree(this, *m_fit, headers);
    m_listing.stopWhenEmptied(model());
}

// Defined here, where KeyTreeFit is complete: the header only forward-declares it, and the
// unique_ptr member could not delete an incomplete type.
KeyringPaneTreeWidget::~KeyringPaneTreeWidget() = default;

bool KeyringPaneTreeWidget::listsHolder(int userId) const
{
    return keyringtree::findItem(m_index, userId) != nullptr;
}

void KeyringPaneTreeWidget::resizeColumnsToContents()
{
    for (int column = 0; column < columnCount(); ++column)
        resizeColumnToContents(column);
}

// The groups of every key (permissions, days, months) stand in column 0, below the key's name.
void KeyringPaneTreeWidget::viewPermissionsToggled(bool view)
{
    keytreeitems::toggleGroups(this, view, 0, m_kinds.permissionsKind, KeyringItemKindRole);
}

void KeyringPaneTreeWidget::viewDaysToggled(bool view)
{
    keytreeitems::toggleGroups(this, view, 0, m_kinds.daysKind, KeyringItemKindRole);
}

void KeyringPaneTreeWidget::viewMonthsToggled(bool view)
{
    keytreeitems::toggleGroups(this, view, 0, m_kinds.monthsKind, KeyringItemKindRole);
}

void KeyringPaneTreeWidget::keyPressEvent(QKeyEvent* event)
{
    // A toggled box consumes the key. Shift+Space, a row without a box or a disabled box yields
    // false, so the base class still handles the key.
    if (keyringtree::toggleFromKeyboard(this, event))
        return;
    AbstractPaneTreeWidget::keyPressEvent(event);
}
