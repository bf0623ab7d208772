#pragma once

// Applies the answers of requests that one action sent together in the order the action asked
// for them, whatever order they come in: a folder's folders before its documents. Private to the
// document windows.

#include "gui/window/answer.h"

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace answersinorder {

using Apply = std::function<void(const Answer&)>;

// The continuations of the requests, one for each apply, in the order the requests were asked:
// each answer is applied once every answer asked before it was. An answer that comes while an
// earlier one is being applied (its box runs an event loop) waits until that apply has returned.
// Nothing is applied once the context has gone.
inline std::vector<Apply> inOrder(QObject* context, std::vector<Apply> applies)
{
    struct State
    {
        QPointer<QObject> context;
        std::vector<Apply> applies;
        std::vector<std::optional<Answer>> held;
        std::size_t next = 0;
        bool applying = false;
    };
    const auto state = std::make_shared<State>();
    state->context = context;
    state->held.resize(applies.size());
    state->applies = std::move(applies);
    std::vector<Apply> continuations;
    for (std::size_t index = 0; index < state->applies.size(); ++index) {
        continuations.push_back([state, index](const Answer& answer) {
            state->held[index] = answer;
            if (state->applying)
                return;
            state->applying = true;
            while (state->context && state->next < state->held.size() && state->held[state->next]) {
                const std::size_t at = state->next++;
                const Answer ready = std::move(*state->held[at]);
                state->held[at].reset();
                state->applies[at](ready);
            }
            state->applying = false;
        });
    }
    return continuations;
}

} // namespace answersinorder
