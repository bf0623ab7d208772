#pragma once

#include "component/common.h"

#include <functional>
#include <optional>
#include <string>

class QObject;
struct GoneRecord;
struct RecordNotice;

// What a window learns of the client's records and tells the client of them. The bus's news of
// a record created, changed or gone reaches the window's one handler while it is open in its
// session; a record's end that the window learns itself (a reply or read-back that found its
// record gone) it learns first and the whole client learns next, once.
class RecordWatch
{
public:
    // What the watch asks of its window.
    struct Hooks
    {
        // Whether the window takes the client's news: it is open and its session goes on.
        std::function<bool()> listening;
        // The record the window shows; none for a window that lists records.
        std::function<std::optional<GoneRecord>()> shown;
        // The window's handler of a record created, changed or gone.
        std::function<void(const RecordNotice&)> news;
        // Sends the news of a record's end to the client's other windows.
        std::function<void(const GoneRecord&)> tell;
        // Notes that the window's record is deleted (it writes and reads back nothing more);
        // false when the window knew it already.
        std::function<bool()> learnDeleted;
        // Closes the window because its record is deleted, unless it has closed.
        std::function<void()> closeDeleted;
    };

    // owner is the window: a handler may delete it, and the watch with it.
    RecordWatch(QObject* owner, Hooks hooks);
    RecordWatch(const RecordWatch&) = delete;
    RecordWatch& operator=(const RecordWatch&) = delete;

    // Takes an event of the bus when it is news (dropped while the window does not listen);
    // false for every other event.
    bool take(common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event);
    // Tells the whole client that the record is gone: this window first, then the others.
    void announceGone(const GoneRecord& record);
    // Learns that the window's record is deleted, and has the whole client learn it, without
    // closing the window.
    void markDeleted();
    // The same, and closes the window once the calls on the stack have returned.
    void closeDeletedLater();

private:
    // The first time the record is known deleted, the client learns it; true then.
    bool learnDeleted();

    QObject* m_owner;
    Hooks m_hooks;
};
