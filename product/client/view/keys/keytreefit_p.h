#pragma once

// Fits the columns of a key tree to their contents and brings its newest row into view once the
// tree is back in the event loop. Measuring the columns lays out every row of the tree, so doing
// it after each key of a listing costs the square of the keys; asked for many times before the
// event loop runs, the fit is done once, which leaves the tree as a fit after every key would
// have left it. A listing that goes in a slice at a time is fitted to its first rows in view, and
// once more when it is whole, not after every slice. A column measures up to a thousand rows:
// the fit goes a column a step of the listing, so that it never holds a turn, whatever asked for
// it. Private to the keyring trees and the held-key lists, each of which owns one.

#include "gui/linguist.h"
#include "gui/window/focusedrow.h"
#include "gui/window/listingslices.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QObject>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <initializer_list>
#include <vector>

class KeyTreeFit
{
public:
    // listing: what fills the tree, when it fills it a slice at a time.
    explicit KeyTreeFit(QTreeWidget* tree, ListingSlices* listing = nullptr)
        : m_tree(tree)
        , m_listing(listing)
    {
        // Emptied, the tree forgets a fit that waited for the end of its listing.
        QObject::connect(tree->model(), &QAbstractItemModel::modelAboutToBeReset, &m_context, [this] {
            m_pending = false;
            m_fittedEarly = false;
        });
    }
    KeyTreeFit(const KeyTreeFit&) = delete;
    KeyTreeFit& operator=(const KeyTreeFit&) = delete;

    // Fits the columns soon; with a row, also scrolls to it then. Of several rows the last one
    // asked for is shown; a row removed in the meantime is not looked for.
    void request(const QModelIndex& row = QModelIndex())
    {
        if (row.isValid())
            m_row = row;
        if (m_pending)
            return;
        m_pending = true;
        // Dropped with the tree when it goes first.
        QMetaObject::invokeMethod(
            m_tree, [this] { fit(); }, Qt::QueuedConnection);
    }

private:
    void fit()
    {
        m_pending = false;
        if (!m_listing) {
            fitNow();
            return;
        }
        if (m_listing->busy() && !m_fittedEarly) {
            // The first rows of a long listing, as they show; the rest are fitted with them once
            // the listing is whole.
            m_fittedEarly = true;
            fitRowsInView();
            showRow();
            return;
        }
        m_pending = true;
        std::vector<std::function<void()>> steps;
        for (int column = 0; column < m_tree->columnCount(); ++column)
            steps.push_back([this, column] { m_tree->resizeColumnToContents(column); });
        steps.push_back([this] {
            m_pending = false;
            m_fittedEarly = false;
            showRow();
        });
        m_listing->thenEach(std::move(steps));
    }

    void fitNow()
    {
        for (int column = 0; column < m_tree->columnCount(); ++column)
            m_tree->resizeColumnToContents(column);
        showRow();
    }

    // Measures only the rows in view, the rows the user sees while the rest go in.
    void fitRowsInView()
    {
        QHeaderView* header = m_tree->header();
        const int precision = header->resizeContentsPrecision();
        header->setResizeContentsPrecision(0);
        for (int column = 0; column < m_tree->columnCount(); ++column)
            m_tree->resizeColumnToContents(column);
        header->setResizeContentsPrecision(precision);
    }

    void showRow()
    {
        if (m_row.isValid()) {
            // A view makes its first row current when it takes the focus without one, and then
            // finds where that row lies: under a long list scrolled to its end, by measuring
            // every row above the page. Made current while the list is still at its top, as
            // the view would make it, the row is found at once.
            if (!m_tree->hasFocus() && !m_tree->currentIndex().isValid())
                m_tree->selectionModel()->setCurrentIndex(
                    m_tree->model()->index(0, 0), QItemSelectionModel::NoUpdate);
            m_tree->scrollTo(m_row);
        }
        m_row = QPersistentModelIndex();
    }

    QTreeWidget* m_tree; // the owner
    ListingSlices* m_listing;
    QPersistentModelIndex m_row;
    bool m_pending = false;
    bool m_fittedEarly = false; // to the first rows of the listing going in
    QObject m_context; // the model's connection ends with the fit, before the tree goes
};

// Sets up a key tree of the keyrings or the held-key lists: its column titles, keys of the shared
// context, rows in alternating colours, and the columns fitted once after groups opened or closed
// (a View action opens or closes a group in every key), and its row with the focus mark its chosen
// row (FocusedRow), which the window's actions act on.
inline void setUpKeyTree(QTreeWidget* tree, KeyTreeFit& fit, std::initializer_list<const char*> headers)
{
    QStringList labels;
    for (const char* header : headers)
        labels << Linguist::tr(header);
    tree->setHeaderLabels(labels);
    tree->setAlternatingRowColors(true);
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [&fit] { fit.request(); });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [&fit] { fit.request(); });
    new FocusedRow(tree, tree);
}
