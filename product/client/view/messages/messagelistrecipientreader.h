#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <unordered_set>

class MessageBrowserMainPaneTreeWidget;
class MessageListColumnFitter;

// Reads the To names of the message list's rows after a listing has shown them: each row's names
// cost an exchange of their own with the server. The rows in view are read first, then the others
// a slice at a time from the event loop, so that the user can scroll and click while they come.
// A read that fails ends the reading and is told once; a new listing reads again. Sorting the list
// by To waits until every row has its names.
//
// Owned by its list and destroyed before it, with every connection it makes and the slice it has
// asked the event loop for.
class MessageListRecipientReader
{
public:
    // `notRead` tells the user why the names could not be read.
    MessageListRecipientReader(MessageBrowserMainPaneTreeWidget& list, MessageListColumnFitter& fitter,
        std::function<void(const QString& reason)> notRead);
    MessageListRecipientReader(const MessageListRecipientReader&) = delete;
    MessageListRecipientReader& operator=(const MessageListRecipientReader&) = delete;

    // The row of the message was listed without its names: they are read later.
    void add(int messageId);
    // The row of the message has its names, or went: nothing is read for it.
    void remove(int messageId);
    // The list was emptied.
    void clear();
    // Whether any row waits for its names.
    bool pending() const { return !m_pending.empty(); }
    // Reads the names waiting from the event loop, a slice at a time.
    void start();
    // Reads every name waiting now, while the user waits.
    void readAll();

private:
    void sortIndicatorChanged(int column, Qt::SortOrder order);
    void readSlice();
    void beginReading();
    void endReading();
    void readFor(qint64 milliseconds);
    bool read(int messageId);

    MessageBrowserMainPaneTreeWidget& m_list;
    MessageListColumnFitter& m_fitter;
    std::function<void(const QString&)> m_notRead;
    std::unordered_set<int> m_pending; // the rows whose names are still to be read
    int m_cursor = 0; // the row at which the next slice goes on reading
    bool m_reading = false; // an exchange for names is under way
    QTimer m_slice; // zero-delay single shot: the next slice on the event loop's next turn
    QObject m_context; // the list's connections end with the reader
};
