#pragma once

#include "answer.h"

#include "gui/recordids.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class ActionHold;
class QAbstractItemModel;

// Applies a listing to a list a slice at a time, so that a large listing never holds the window:
// each turn of the event loop applies rows for some milliseconds (SliceBudgetMs, less when what
// the window does between two slices takes long: TurnBudgetMs), then the window paints what it
// holds so far and takes the user's input before the next slice, which a zero
// timer starts. The first slice runs at once, in the caller's turn, so that a listing that fits
// in one slice is whole as soon as its answer has been applied, as before.
//
// What is queued runs in the order it was queued: the rows of one listing, then those of the
// next, then the steps queued behind them (what a listing does once its rows are in). A list
// has one ListingSlices for all it is filled with; a new listing of the list (a place opened
// anew, Refresh) stops what remains of the one before it, and nothing more runs once the owner
// is gone. A change that the window learns while rows remain (a record renamed, moved or gone) is
// applied to the rows already in and once more behind the rows still to come (afterRows).
//
// What is queued from a landing is part of that landing's action until it has run (ActionHold):
// the action's waiting dialog goes with the last slice, once the rows it waited for are all in.
class ListingSlices
{
public:
    // The longest one turn of the event loop applies rows for, well inside the 50 ms in which
    // a window answers its user; at least MinimumSlice rows go in each turn all the same.
    static constexpr int SliceBudgetMs = 16;
    static constexpr int MinimumSlice = 32;
    // What a whole turn may take while rows go in: the slice, and what the window then does with
    // what it holds (lays its list out and paints it, frees rows let go of), taken as the time
    // from the end of one slice to the start of the next. A list whose layout grows with its rows
    // gets shorter slices as it grows, never shorter than MinimumSliceMs. It leaves 16 ms of the
    // 50 to the threads that share the window's core (the server's, the reply's freeing): on one
    // core a turn of 40 ms came out at 45 to 52 now and then.
    static constexpr int TurnBudgetMs = 34;
    static constexpr int MinimumSliceMs = 4;
    // How many records applySifted() sorts in one step; a merge of two sorted runs takes a step
    // however long they are, as merging is a pass over them.
    static constexpr std::size_t SortPiece = 4096;

    // The slices run through the owner's event loop and never once it is gone.
    explicit ListingSlices(QObject* owner);
    ~ListingSlices();
    ListingSlices(const ListingSlices&) = delete;
    ListingSlices& operator=(const ListingSlices&) = delete;

    // Queues the records behind what is queued already: each is handed to `each` in turn. The
    // records live in what `keep` holds (the parsed reply), which lives until the last is
    // applied or the listing stops.
    template <typename Record, typename Each>
    void apply(std::shared_ptr<const void> keep, std::vector<const Record*> records, Each each)
    {
        if (records.empty())
            return;
        const std::size_t count = records.size();
        queue(count,
            [kept = Kept(std::move(keep)), records = std::move(records), each = std::move(each)](
                std::size_t index) mutable { each(*records[index]); });
    }
    // Queues the records that `sift` picks, as apply() does, but hands them to `each` in the order
    // `less` puts them in when it is given, records that tie in the order they came; `most` is how
    // many it may pick at most. A list that places every row where its order puts it then adds
    // each behind the last, and its rows lie in memory in the order they are shown, which a long
    // list lays out in a fraction of the time. The sift is a step of its own ahead of the rows: it
    // is a pass over the whole reply, which at a hundred thousand records takes milliseconds. The
    // sort goes ahead of the rows in steps of its own, a piece of the records or a merge of two
    // pieces at a time, so that sorting a long listing holds no turn. A listing of more than one
    // sort piece starts in the next turn, so that the turn its reply lands in only empties the
    // list and paints it; a shorter one goes in at once, as apply() does.
    template <typename Record, typename Less, typename Each, typename Sift>
    void applySifted(
        std::shared_ptr<const void> keep, std::size_t most, Sift sift, std::optional<Less> less, Each each)
    {
        if (most == 0)
            return;
        struct Sifted
        {
            Kept kept;
            std::vector<const Record*> records;
        };
        const auto sifted = std::make_shared<Sifted>(Sifted {Kept(std::move(keep)), {}});
        std::vector<std::function<void()>> steps;
        steps.push_back([sifted, sift = std::move(sift)]() mutable { sifted->records = sift(); });
        if (less) {
            // The pieces and merges are laid out for the most records; a sift that keeps fewer
            // leaves the steps past its end with nothing to do.
            const auto before
                = [less = *less](const Record* left, const Record* right) { return less(*left, *right); };
            for (std::size_t first = 0; first < most; first += SortPiece) {
                steps.push_back([sifted, before, first] {
                    auto& records = sifted->records;
                    if (first < records.size())
                        std::stable_sort(records.begin() + first,
                            records.begin() + std::min(first + SortPiece, records.size()), before);
                });
            }
            for (std::size_t width = SortPiece; width < most; width *= 2) {
                for (std::size_t first = 0; first + width < most; first += 2 * width) {
                    steps.push_back([sifted, before, first, width] {
                        auto& records = sifted->records;
                        if (first + width < records.size())
                            std::inplace_merge(records.begin() + first, records.begin() + first + width,
                                records.begin() + std::min(first + 2 * width, records.size()), before);
                    });
                }
            }
        }
        const bool now = most <= SortPiece;
        queueSteps(std::move(steps), now);
        queueCounted([sifted] { return sifted->records.size(); },
            [sifted, each = std::move(each)](std::size_t index) mutable { each(*sifted->records[index]); },
            now);
    }
    // Queues the records of a listing's reply that are kept under a valid id, the first of each
    // id, in reply order, as directexchange::forEachListed hands them over; nothing when its
    // reply did not parse.
    template <typename Reply, typename RecordsOf, typename IdOf, typename Each>
    void applyListed(const Typed<Reply>& answer, RecordsOf recordsOf, IdOf idOf, const char* what, Each each)
    {
        const Reply* reply = answer.reply();
        if (!reply)
            return;
        apply(std::shared_ptr<const void>(answer.judged.reply),
            recordids::Listable(recordsOf(*reply), idOf, what), std::move(each));
    }
    // Queues `count` rows of the caller's own behind what is queued already: `each` is handed the
    // indexes from 0 to count - 1 in turn, as many in a turn as the budget allows. What `each`
    // works on is the caller's to keep alive, in what the function holds.
    void applyEach(std::size_t count, std::function<void(std::size_t)> each);
    // Queues a step that runs once everything queued before it has run; at once when nothing is
    // queued. A step never runs in a turn whose budget the rows or steps before it have spent
    // half of: queue a long piece of work as several steps, and each takes the time left in a
    // turn, or one of its own.
    void then(std::function<void()> step);
    // Queues steps behind what is queued, in their order. Unlike then(), no step runs whole at
    // once: they run as the steps behind rows do, in this turn while its budget lasts (the first
    // of them at least, when nothing else is queued) and the rest in the next turns, so that a
    // long piece of work cut into steps never holds a turn, however small the list is that asks.
    void thenEach(std::vector<std::function<void()>> steps);
    // Runs the change now and, while rows remain to be applied, once more after them: a record
    // that the change concerns and that the listing has not applied yet takes it as well.
    void afterRows(const std::function<void()>& change);
    // Drops everything queued: the list is about to be listed anew, emptied or gone.
    void stop();
    // Applies everything queued now, in this turn.
    void finish();
    // Whether anything remains to be applied.
    bool busy() const { return !m_work.empty(); }
    // Stops as the list's model is emptied (cleared for another listing, or going with its list),
    // and runs `emptied` once it is empty: what the list does about a listing it dropped. The
    // connections end with this object, before the list that owns it goes.
    void stopWhenEmptied(const QAbstractItemModel* model, std::function<void()> emptied = {});

    // How many lists of the application have rows still to apply: what a test waits for before
    // it looks at a list.
    static int listsBusy();
    // How many replies are being freed away from the event loop's thread: what a test process
    // waits for before it ends, so that no thread of its own ends while the process is checked
    // for leaks.
    static int freesUnderWay();
    // The name the threads that free them go by. A thread's work can be done while the thread is
    // still ending, at its lower priority: a test process looks for the name before it ends.
    static constexpr const char* FreerThreadName = "row freer";

private:
    // Holds what a listing's records live in; the last holder lets go of it away from the event
    // loop's thread, where freeing a reply of 100,000 records would hold a turn for tens of
    // milliseconds, and at a lower priority, so that the freeing does not slow the window's
    // turns on a processor they share.
    class Kept
    {
    public:
        explicit Kept(std::shared_ptr<const void> kept)
            : m_kept(std::move(kept))
        { }
        Kept(Kept&&) = default;
        Kept& operator=(Kept&&) = default;
        Kept(const Kept&) = default;
        Kept& operator=(const Kept&) = default;
        ~Kept();

    private:
        std::shared_ptr<const void> m_kept;
    };

    struct Work
    {
        std::size_t count = 0;
        std::size_t next = 0;
        std::function<void(std::size_t)> step;
        bool follows = false; // a step queued by then(), not a row
        // How many rows there are, asked once the rows before them have run: what a step ahead
        // of them picks.
        std::function<std::size_t()> counted;
    };

    void queue(std::size_t count, std::function<void(std::size_t)> step, bool follows = false);
    // Queues steps, and rows counted when their turn comes; now: the first slice runs in this
    // turn, as queue() runs it, rather than in the next.
    void queueSteps(std::vector<std::function<void()>> steps, bool now);
    void queueCounted(std::function<std::size_t()> counted, std::function<void(std::size_t)> step, bool now);
    // Runs the first slice now, or leaves it to the next turn.
    void started(bool now);
    // Holds the action whose landing queues work now, until everything queued has run.
    void holdLandingAction();
    // Runs slices for up to the budget (or everything, unbounded), and arranges the next turn.
    void run(bool bounded);
    void setBusy(bool busy);

    QObject m_context; // the model's connections end with the slices
    QTimer m_nextSlice;
    QElapsedTimer m_sliceEnded; // since the last slice that left work for the next ended
    std::deque<Work> m_work;
    // The actions whose landings queued what remains; let go of once nothing does.
    std::vector<std::unique_ptr<ActionHold>> m_holds;
    // What a step stopped while it ran, kept until it has returned.
    std::vector<std::deque<Work>> m_dropped;
    // Counts stops, so that a slice learns that its step stopped the listing.
    unsigned m_generation = 0;
    bool m_running = false;
    bool m_unbounded = false; // finish() was asked while a slice ran
    bool m_countedBusy = false;
};
