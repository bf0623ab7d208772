/*
 * Sets up the columns of a held key list and folds its groups. The three toggles share one helper
 * and differ in the column and item kind they pass; unfolding or folding a row fits the columns
 * again to what is then visible.
 */
#include "heldkeyspanetreewidget.h"

#include "keytreeitemdata.h"
#include "keytreeitems_p.h"

#include "gui/linguist.h"

// The kinds are held by reference, so the object passed in must outlive the widget.
HeldKeysPaneTreeWidget::HeldKeysPaneTreeWidget(QWidget* parent, std::initializer_list<const char*> headers,
    int activeColumn, const keytreeitems::Kinds& kinds)
    : AbstractPaneTreeWidget(parent)
    , m_activeColumn(activeColumn)
    , m_kinds(kinds)
{
    QStringList labels;
    for (const char* header : headers)
        labels << Linguist::tr(header);
    setHeaderLabels(labels);
    setAlternatingRowColors(true);
    connect(this, &QTreeWidget::itemExpanded, this, &HeldKeysPaneTreeWidget::resizeColumnsToContents);
    connect(this, &QTreeWidget::itemCollapsed, this, &HeldKeysPaneTreeWidget::resizeColumnsToContents);
}

HeldKeysPaneTreeWidget::~HeldKeysPaneTreeWidget() = default;

void HeldKeysPaneTreeWidget::resizeColumnsToContents()
{
    for (int column = 0; column < columnCount(); ++column)
        resizeColumnToContents(column);
}

void HeldKeysPaneTreeWidget::viewPermissionsToggled(bool view)
{
    keytreeitems::toggleGroups(this, view, 0, m_kinds.permissionsKind, HeldKeyItemKindRole);
}

void HeldKeysPaneTreeWidget::viewDaysToggled(bool view)
{
    // Days and Months stand in the Active column, 2 in the folder key list, while Permissions
    // stands in column 0.
    keytreeitems::toggleGroups(this, view, m_activeColumn, m_kinds.daysKind, HeldKeyItemKindRole);
}

void HeldKeysPaneTreeWidget::viewMonthsToggled(bool view)
{
    keytreeitems::toggleGroups(this, view, m_activeColumn, m_kinds.monthsKind, HeldKeyItemKindRole);
}
