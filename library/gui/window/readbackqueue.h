#pragma once

#include <QObject>

#include <cstddef>
#include <functional>
#include <vector>

// The writes of a window whose outcome nobody knows (they left and no usable reply came), kept
// until the window hears from the server again. Each write keeps the read-back that the code that
// sent it named with it (RequestLedger::send): once the server answers again, each read-back
// runs once and lays what the store holds under the user's edits made since; a write whose read
// failed waits for the next answer of the server, with those after it. Before the window writes
// again it reads back first (readBackFirst), so that a second write cannot store a second copy
// of what may be stored already.
class ReadBackQueue
{
public:
    // What became of a read-back of one write.
    enum class ReadBack {
        Learnt, // the store was read: the window shows it under the user's edits made since
        // The window read back all it shows (a browser listed its place again): every write kept
        // is learnt with this one, however many there are.
        LearntAll,
        Failed, // the store could not be read: the write is read back when the server next answers
    };
    // The read-back of one write, named by the code that sent it: it reads the write's record back
    // and calls learnt once, from the event loop or at once, with what became of it.
    using Reading = std::function<void(std::function<void(ReadBack)> learnt)>;

    // What the queue asks of its window.
    struct Hooks
    {
        // Whether the window has closed: it reads back nothing and is told nothing more.
        std::function<bool()> closed;
        // Whether its session ended: a window cut off from the server reads back nothing.
        std::function<bool()> sessionEnded;
        // Whether its record is known to be gone: nothing is left to learn then.
        std::function<bool()> recordGone;
    };

    // owner is the window: the queued work runs through its event loop, and never once it is gone.
    ReadBackQueue(QObject* owner, Hooks hooks);
    ReadBackQueue(const ReadBackQueue&) = delete;
    ReadBackQueue& operator=(const ReadBackQueue&) = delete;

    // Keeps the read-back of a write whose outcome is unknown until the server next answers.
    void keep(Reading reading);
    // True from keep() until the read-back of every kept write ran.
    bool due() const;
    // The server answered an exchange: a due read-back is made once the exchange whose reply it is
    // has returned, once however many replies come meanwhile.
    void heardFromServer();
    // Makes a due read-back now, and runs then, from the event loop, with whether nothing is left
    // unknown afterwards; at once (still from the event loop) with true when nothing is due.
    // Never once the owner is gone or has closed.
    void readBackFirst(std::function<void(bool learnt)> then);
    // The record is gone: nothing kept is read back any more.
    void forget();

private:
    bool mayRead() const;
    // Runs the read-back of each kept write in turn, then finished.
    void readBackAll(std::function<void()> finished);
    // Runs the read-backs from the one at index on, one after another.
    void readBackFrom(std::vector<Reading> writes, std::size_t index, std::function<void()> finished);

    QObject* m_owner;
    Hooks m_hooks;
    std::vector<Reading> m_writes;
    bool m_due = false;
    bool m_queued = false; // a read-back waits for the exchange that brought a reply to return
    bool m_reading = false;
};
