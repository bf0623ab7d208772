#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <unordered_set>

class MessageBrowserMainPaneTreeWidget;
class MessageListColumnFitter;

// Reads the To names of the message list's rows once a listing has shown them, or a row was
// added: each row's names are a read of their own with the server. Nothing waits for them: the
// reads of the rows in view go together at once, the current row's first when it is in view, in
// the turn that listed the rows (so inside the action that listed them, under its one waiting
// dialog); then, as each read lands, the next rows follow, those in view first, with at most a
// few reads on their way, so that rows scrolled into view are named next and a window that goes
// asks for no more. A read that fails ends the reading and is told once; a new listing reads
// again. A list sorted by To sorts again as the names come.
//
// Owned by its list and destroyed before it, with every connection it makes: no answer that lands
// later reaches it.
class MessageListRecipientReader
{
public:
    // The reads on their way at most, beyond those of the rows in view when the reading starts.
    static constexpr int MaximumReads = 6;

    // `notRead` tells the user why the names could not be read.
    MessageListRecipientReader(MessageBrowserMainPaneTreeWidget& list, MessageListColumnFitter& fitter,
        std::function<void(const QString& reason)> notRead);
    MessageListRecipientReader(const MessageListRecipientReader&) = delete;
    MessageListRecipientReader& operator=(const MessageListRecipientReader&) = delete;

    // The row of the message waits for its names (a new row, or one whose recipients changed).
    void add(int messageId);
    // The row of the message went: nothing is read for it.
    void remove(int messageId);
    // The list was emptied: the reads on their way are for rows no longer there.
    void clear();
    // Whether any row waits for its names.
    bool pending() const { return !m_pending.empty(); }
    // Sends the reads of the rows waiting now: those in view together, then as many others as
    // may be on their way; nothing while the reading is held.
    void start();
    // A load of the list begins: its rows are named once the whole load is shown (release), so
    // that the rows in view are those the user sees when it ends.
    void hold();
    void release();

private:
    // Sends the reads of the rows waiting, the rows in view first (the current one before the
    // others): every one in view when `everyRowInView` says so, and others up to MaximumReads
    // on their way.
    void send(bool everyRowInView);
    void read(int messageId);
    void landed(int round, int messageId, const QString& names, const QString& why);
    void finish();

    MessageBrowserMainPaneTreeWidget& m_list;
    MessageListColumnFitter& m_fitter;
    std::function<void(const QString&)> m_notRead;
    std::unordered_set<int> m_pending; // the rows whose names are still to be read
    int m_round = 0; // the listing whose rows are read; reads of an earlier one are dropped
    int m_reads = 0; // reads of this round on their way
    int m_cursor = 0; // the row at which the next read out of view is looked for
    bool m_reading = false; // the fitter was told that names are read
    bool m_held = false; // a load of the list is on its way
    QObject m_context; // what the answers of the reads go to: none reaches a reader gone
};
