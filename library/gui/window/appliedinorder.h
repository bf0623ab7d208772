#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

// Applies the results of one action's requests in the order the action asked for them, whatever
// order they come in. A window adds such requests to its job (ActionJob::addInOrder), which
// orders them with this; a picker or a wizard, which holds no job, uses it alone. The requests go together, each continuation made by next() in the order
// they are sent; a result that comes before an earlier one waits until that one has been
// applied:
//
//   AppliedInOrder inOrder;
//   directexchange::send(folders).then(this, inOrder.next<Typed<SelectFolderReply>>(listFolders));
//   directexchange::send(documents).then(this, inOrder.next<Typed<SelectDocumentReply>>(listDocuments));
//
// A copy shares the order of the one it was copied from. A result that comes while an earlier one
// is being applied (its box runs an event loop) waits until that application has returned. A
// result that never comes (its context went) holds back the results after it, which then have
// nobody to apply them to either. Only a result that has to wait is copied: one whose turn it is
// (a listing of several megabytes, say) is applied as it was handed over.
class AppliedInOrder
{
public:
    AppliedInOrder()
        : m_state(std::make_shared<State>())
    { }

    // The continuation of the next request of the action: it applies the result once every
    // request asked before it has been applied.
    template <typename Result>
    std::function<void(const Result&)> next(std::function<void(const Result&)> apply) const
    {
        const int place = m_state->asked++;
        return [state = m_state, place, apply = std::move(apply)](const Result& result) {
            if (place != state->applied || state->applying) {
                state->arrived(place, [apply, result] { apply(result); });
                return;
            }
            state->applying = true;
            ++state->applied;
            apply(result);
            state->applyWaiting();
        };
    }

private:
    struct State
    {
        int asked = 0;
        int applied = 0;
        bool applying = false;
        std::map<int, std::function<void()>> waiting;

        void arrived(int place, std::function<void()> apply)
        {
            waiting.emplace(place, std::move(apply));
            if (applying)
                return;
            applying = true;
            applyWaiting();
        }

        // Applies the waiting results whose turn has come, then ends the application.
        void applyWaiting()
        {
            // Each application may send the action's next request, or run a box: the one taken
            // out is gone from the waiting ones before it runs.
            for (auto first = waiting.begin(); first != waiting.end() && first->first == applied;
                 first = waiting.begin()) {
                const std::function<void()> now = std::move(first->second);
                waiting.erase(first);
                ++applied;
                now();
            }
            applying = false;
        }
    };

    std::shared_ptr<State> m_state;
};
