#pragma once

#include <QObject>
#include <QTimer>

class QTreeView;

// Fits the columns of the message list to its width: the dates always whole, the sender and the
// subject sharing what is left, and the To names, the longest and least read texts, cut first but
// never below the permissions shown under a message; while names are still read, the To column
// keeps a sender's name of room for them. A fit measures every row of every column, so
// the fitter makes one once the event loop runs, however often it was asked for before; it waits
// while a listing adds its rows, and while the To names are read in slices it fits once after the
// listing and again after the last slice. Once the user has dragged a column's edge, the widths
// are his and no fit is made again.
//
// Owned by its list and destroyed before it: every connection it makes ends with it, so nothing
// the list's model or header do while the list itself goes reaches a fit.
class MessageListColumnFitter
{
public:
    explicit MessageListColumnFitter(QTreeView& list);
    MessageListColumnFitter(const MessageListColumnFitter&) = delete;
    MessageListColumnFitter& operator=(const MessageListColumnFitter&) = delete;

    // The list was laid out (its updateGeometries()): a fit due for permissions shown or hidden is
    // made now, before anything asks where the rows are.
    void laidOut();
    // Rows are added from a listing: nothing is fitted until it ends.
    void beginListing();
    // The listing is over: its rows are fitted once the event loop runs, while names are read too.
    void endListing();
    // The To names of some rows are being read: each name set would ask for a fit.
    void beginReading();
    // A read is over; with `more` another slice follows, and the fit waits for the last.
    void endReading(bool more);
    // The rows in view have their names while others are still read: the columns are fitted to
    // them once the event loop runs, so that the names the user sees show whole, and again after
    // the last slice.
    void fitWhileReading();
    // Fits the columns once the event loop runs (the list's size or its rows changed).
    void request();
    // Whether rows wait for their To names, read or still to be read: the To column keeps room
    // for them.
    void expectNames(bool due) { m_namesDue = due; }
    // Whether a row of the list may be expanded: one was since the list was last emptied or
    // collapsed whole. A list with none shows no permissions, so neither a fit nor a collapse of
    // every row need look among its rows for one: each is a pass over the whole list.
    bool rowsMayBeExpanded() const { return m_rowsExpanded; }
    // The list expanded, or collapsed, every row at once, which it tells no row of.
    void allExpanded(bool expanded);

private:
    enum class State {
        Idle, // fits when asked, once the event loop runs: a fit is due while the timer runs
        DueOnLayout, // a fit is due, made at the list's next layout if that comes first
        Listing, // a listing adds rows: no fit until it ends
        Listed, // the listing's rows are fitted when the timer runs
        Reading, // names are read: fitted after the last slice; a fit due for the listing is made
        Fitting, // the header's resizes are the fitter's, not the user's
        SizedByUser, // the widths are the user's
    };

    void requestOnLayout();
    void sectionResized();
    void timeout();
    void fit();
    int permissionsWidth() const;

    QTreeView& m_list;
    State m_state = State::Idle;
    bool m_namesDue = false;
    bool m_rowsExpanded = false;
    QTimer m_timer; // zero-delay single shot: the event loop's next turn
    QObject m_context; // the list's connections end with the fitter
};
