#pragma once

#include "gui/itemidindex.h"
#include "gui/window/abstractpanetreewidget.h"
#include "gui/window/listingslices.h"

#include <initializer_list>
#include <memory>

class KeyTreeFit;
class QKeyEvent;

namespace keytreeitems {
struct Kinds;
}

// The base of the key trees of the document and the folder keyrings: the columns, the fit of the
// columns when a group opens or closes, the View actions that open or close the Permissions,
// Days and Months groups of every key, and Space on a row, which toggles its box. The concrete
// tree adds the slots that take its kind of key and the handling of a toggled box, and finds its
// key items by their holder in m_index.
class KeyringPaneTreeWidget : public AbstractPaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyringPaneTreeWidget)

public:
    ~KeyringPaneTreeWidget() override;

    // What puts the keys the keyring opens with into the tree a slice at a time; emptying the tree
    // stops what remains of it.
    ListingSlices& listing() { return m_listing; }
    // Whether a key of the holder is in the tree.
    bool listsHolder(int userId) const;

public slots:
    void resizeColumnsToContents();
    void viewPermissionsToggled(bool view);
    void viewDaysToggled(bool view);
    void viewMonthsToggled(bool view);

protected:
    // headers: the column titles, keys of the shared context; kinds: the item kinds of the key's
    // groups.
    KeyringPaneTreeWidget(
        QWidget* parent, std::initializer_list<const char*> headers, const keytreeitems::Kinds& kinds);

    // Space toggles the box of the current row, which the keyboard reaches in any column.
    void keyPressEvent(QKeyEvent* event) override;

    TreeItemIdIndex m_index; // the key items by their holder's user id
    ListingSlices m_listing;
    std::unique_ptr<KeyTreeFit> m_fit; // after the listing, whose steps it queues

private:
    const keytreeitems::Kinds& m_kinds;
};
