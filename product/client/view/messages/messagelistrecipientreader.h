#pragma once

#include "network/exchangeline.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

namespace qelt::data {
class User;
}

class MessageBrowserMainPaneTreeWidget;
class MessageListColumnFitter;
class QTreeWidgetItem;

// Reads the To names of the message list's rows once a listing has shown them, or a row was
// added: each row's names are a read of their own with the server. Nothing waits for them: the
// rows are shown unnamed and each row is named as its read lands. The reads follow the action
// that listed the rows, outside it (a follow-up): that action ends, with its waiting dialog, once
// its rows are shown, and the user selects, opens, sorts and scrolls while the names come. The
// rows in view are read first, all together (the current row's asked for first), so that they are
// named one round trip after they were shown; then the rest in list order, a few at a time, so
// that rows scrolled into view are named next, what the user does meanwhile finds the line to the
// server free, and a window that goes asks for no more. Rows scrolled into view are asked for as
// they come into view.
//
// A read the server refused marks its row: its To column says the names were not read, and why.
// A read that got no answer marks its row and every row still waiting, and ends the reading: the
// others would wait for the same silence, each on its own. Either is told once a reading, and a
// new listing reads again. A list sorted by To sorts again as the names come.
//
// Owned by its list and destroyed before it, with every connection it makes: no answer that lands
// later reaches it.
class MessageListRecipientReader
{
public:
    // The reads on their way at most while rows in view wait: one connection less than go to
    // the server together, so that what the user asks for meanwhile leaves at once.
    static constexpr int MaximumReadsInView = static_cast<int>(ExchangeLine::m_MaxTogether) - 1;
    // The reads on their way at most for the rows out of view.
    static constexpr int MaximumReads = 5;

    // `told` is told why the names of some rows could not be read, once a reading, and with an
    // empty reason when a reading ended with every name read.
    MessageListRecipientReader(MessageBrowserMainPaneTreeWidget& list, MessageListColumnFitter& fitter,
        std::function<void(const QString& reason)> told);
    MessageListRecipientReader(const MessageListRecipientReader&) = delete;
    MessageListRecipientReader& operator=(const MessageListRecipientReader&) = delete;

    // The row of the message waits for its names (a new row, or one whose recipients changed).
    void add(int messageId);
    // Makes room for `more` rows to wait, so that the rows of a long listing are added without
    // the set growing, all of it moved, in one slice's turn.
    void reserve(std::size_t more);
    // A To recipient was added to the message: its row names him after those it names, without a
    // read. False when the row's names are not known (not read yet, on their way, or not read),
    // for the row to be read again instead.
    bool nameAdded(int messageId, const qelt::data::User& user);
    // The row of the message went: nothing is read for it.
    void remove(int messageId);
    // The list was emptied: the reads on their way are for rows no longer there.
    void clear();
    // Whether any row waits for its names.
    bool pending() const { return !m_pending.empty(); }
    // Sends the reads of the rows waiting now, those in view first; nothing while the reading is
    // held.
    void start();
    // A load of the list begins: its rows are named once the whole load is shown (release), so
    // that the rows in view are those the user sees when it ends.
    void hold();
    void release();

private:
    // Sends the reads of the rows waiting, the rows in view first (the current one before the
    // others), up to MaximumReadsInView on their way, then those out of view up to MaximumReads.
    void send();
    void read(int messageId);
    // A read landed: cancelled, when the user's Cancel ended it.
    void landed(
        int round, int messageId, const QString& names, const QString& why, bool answered, bool cancelled);
    // The row shows its names, or that they could not be read and why.
    void name(int messageId, const QString& names);
    void markNotRead(int messageId, const QString& why);
    // Whether the row shows that its names could not be read.
    static bool markedNotRead(const QTreeWidgetItem* row);
    // The rows the view shows, as told without asking where any row lies.
    struct Shown
    {
        const QTreeWidgetItem* top = nullptr;
        const QTreeWidgetItem* bottom = nullptr;
        int scrolled = 0;
        int height = 0;
        bool operator==(const Shown& other) const
        {
            return top == other.top && bottom == other.bottom && scrolled == other.scrolled
                && height == other.height;
        }
    };
    Shown shown() const;
    // The rows the view shows, from the top, the entries below an expanded row among them. They
    // are walked again only once the view shows other rows, or rows come, go or move: finding
    // where a row lies has the view look for it from the last row it was asked about, a step a
    // row between, and the top row is found only by a walk of the whole list.
    const std::vector<QTreeWidgetItem*>& rowsInView();
    // Once a reading, as the rows in view have their names: the columns are fitted to them.
    void fitOnceNamedInView();
    // The reading is over once nothing waits and nothing is on its way; `tell` says whether it
    // ended (every row read or marked) rather than stopped with its list.
    void finish(bool tell = true);

    MessageBrowserMainPaneTreeWidget& m_list;
    MessageListColumnFitter& m_fitter;
    std::function<void(const QString&)> m_told;
    std::unordered_set<int> m_pending; // the rows whose names are still to be read
    std::unordered_set<int> m_asked; // the rows whose reads are on their way
    int m_round = 0; // the listing whose rows are read; reads of an earlier one are dropped
    int m_reads = 0; // reads of this round on their way
    int m_cursor = 0; // the row at which the next read out of view is looked for
    bool m_reading = false; // the fitter was told that names are read
    bool m_held = false; // a load of the list is on its way
    bool m_failed = false; // a read of this reading failed, and was told
    bool m_fittedInView = false; // the columns were fitted to the names in view
    // What the view showed when the rows in view were last walked, and those rows.
    std::optional<Shown> m_walkedView;
    std::vector<QTreeWidgetItem*> m_inView;
    QObject m_context; // what the answers of the reads go to: none reaches a reader gone
};
