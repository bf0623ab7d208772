#pragma once

#include "keytreefit_p.h"
#include "keytreeitemdata.h"
#include "keytreeitems_p.h"

#include "gui/window/abstractpanetreewidget.h"
#include "gui/window/listingslices.h"

#include <QStringList>

#include <string>

#include <initializer_list>

// The base of the lists of the keys the user holds, document keys and folder keys alike: the
// columns, the read-only key rows and the expanding and collapsing of the Permissions, Days and
// Months groups below them. The concrete list adds its own slot that takes its kind of key and
// builds the row with addKey.
class HeldKeysPaneTreeWidget : public AbstractPaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeldKeysPaneTreeWidget)

public:
    ~HeldKeysPaneTreeWidget() override = default;

    // What puts the keys of a listing into the list a slice at a time; emptying the list stops
    // what remains of it.
    ListingSlices& listing() { return m_listing; }

public slots:
    void resizeColumnsToContents()
    {
        for (int column = 0; column < columnCount(); ++column)
            resizeColumnToContents(column);
    }

    void viewPermissionsToggled(bool view)
    {
        keytreeitems::toggleGroups(this, view, 0, m_kinds.permissionsKind, HeldKeyItemKindRole);
    }

    void viewDaysToggled(bool view)
    {
        keytreeitems::toggleGroups(this, view, m_activeColumn, m_kinds.daysKind, HeldKeyItemKindRole);
    }

    void viewMonthsToggled(bool view)
    {
        keytreeitems::toggleGroups(this, view, m_activeColumn, m_kinds.monthsKind, HeldKeyItemKindRole);
    }

protected:
    // headers: the column titles, keys of the shared context. activeColumn: the column of the
    // Active box, in which the Days and Months groups stand too.
    HeldKeysPaneTreeWidget(QWidget* parent, std::initializer_list<const char*> headers, int activeColumn,
        const keytreeitems::Kinds& kinds)
        : AbstractPaneTreeWidget(parent)
        , m_activeColumn(activeColumn)
        , m_kinds(kinds)
        , m_listing(this)
        , m_fit(this, &m_listing)
    {
        setUpKeyTree(this, m_fit, headers);
        m_listing.stopWhenEmptied(model());
    }

    // Appends a row for the key; the columns are fitted and the row shown once the list is back
    // in the event loop, once for a whole listing. the object's name fills the column after the
    // owner, objectTexts those between it and the Active box; hours, region, duration and
    // expiration follow it. Defined in heldkeytree_p.h.
    template <typename Reader, typename Key>
    void addKey(const Key& key, const std::string& objectName, const QStringList& objectTexts = {});

private:
    const int m_activeColumn;
    const keytreeitems::Kinds& m_kinds;
    ListingSlices m_listing;
    KeyTreeFit m_fit; // after the listing, whose steps it queues
};
