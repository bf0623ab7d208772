#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// What a request to the server hands back at once: its result comes later, from the event loop,
// to the continuation that then() names. The continuation runs once, on the GUI thread, and never
// once its context object is gone; the code that asked handles its own result there, where it
// asked, with what it needs captured as values:
//
//   requests().send(tag::Plain, update, tr("DocumentNotSaved"))
//       .then(this, [this](const Typed<UpdateDocumentReply>& answer) { ... });
//
// A request whose Pending is dropped without then() has its fallback run instead (a window tells
// the user of a request that was not done). Nothing waits: the continuation never runs inside the
// call that made the request, even when the result is known at once (a request that could not go).
template <typename Result> class Promise;

template <typename Result> class Pending
{
public:
    Pending(Pending&&) noexcept = default;
    Pending& operator=(Pending&&) noexcept = default;
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending()
    {
        if (m_state && !m_state->attached)
            attach(nullptr, {}, false);
    }

    // Runs continuation with the result once it is known, from the event loop, unless context
    // has gone by then.
    void then(QObject* context, std::function<void(const Result&)> continuation) &&
    {
        attach(context, std::move(continuation), true);
        m_state.reset();
    }

    // The same request's Pending, its result handed on as To, made from the result (an answer
    // typed by its reply). What runs when nobody takes the result runs when nobody takes To.
    template <typename To> Pending<To> as() &&
    {
        if constexpr (std::is_same_v<To, Result>) {
            return std::move(*this);
        } else {
            Promise<To> promise;
            promise.setFallback(m_state->fallback);
            // Giving up the typed request gives up the request it was made from.
            promise.setCancel(canceller());
            attach(
                nullptr, [promise](const Result& result) { promise.resolve(To(result)); }, false);
            m_state.reset();
            return promise.pending();
        }
    }

    // What gives the request up while its result is not known yet (the network layer's Cancel of
    // its exchange, as Promise::setCancel named it); nothing once the result is known or when
    // nothing can give it up. Taken before then(), by whoever may have to stop the request (a job
    // that is killed).
    std::function<void()> canceller() const
    {
        return [weak = std::weak_ptr<State>(m_state)] {
            const std::shared_ptr<State> state = weak.lock();
            if (state && !state->result && state->cancel)
                state->cancel();
        };
    }

private:
    template <typename> friend class Promise;

    struct State
    {
        std::optional<Result> result;
        bool attached = false;
        bool hasContext = false;
        QPointer<QObject> context;
        std::function<void(const Result&)> continuation;
        std::function<void(const Result&)> fallback;
        std::function<void()> cancel;
        bool ran = false;

        void run()
        {
            if (ran || !result || !attached)
                return;
            ran = true;
            const std::function<void(const Result&)> call = continuation ? continuation : fallback;
            if (!call || (hasContext && !context))
                return;
            call(*result);
        }
    };

    explicit Pending(std::shared_ptr<State> state)
        : m_state(std::move(state))
    { }

    void attach(QObject* context, std::function<void(const Result&)> continuation, bool withContext)
    {
        const std::shared_ptr<State> state = m_state;
        state->attached = true;
        state->hasContext = withContext && context;
        state->context = context;
        state->continuation = std::move(continuation);
        if (!state->result)
            return;
        // Known already: it runs from the event loop all the same, never inside the call that asked.
        QObject* const receiver = state->context ? state->context.data() : QCoreApplication::instance();
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver, [state] { state->run(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};

// The side of a request that learns its result: it hands out the Pending once and resolves it
// once.
template <typename Result> class Promise
{
public:
    Promise()
        : m_state(std::make_shared<typename Pending<Result>::State>())
    { }

    // The Pending of this promise, to hand to the code that asked.
    Pending<Result> pending() const { return Pending<Result>(m_state); }
    // What runs when the code that asked set no continuation.
    void setFallback(std::function<void(const Result&)> fallback) { m_state->fallback = std::move(fallback); }
    // How the request is given up before its result is known (Pending::canceller): its result
    // then comes as the network layer gives it, the user's Cancel.
    void setCancel(std::function<void()> cancel) { m_state->cancel = std::move(cancel); }

    // The result is known: the continuation runs now when it is set (resolve() is called from
    // the event loop), else from the event loop once it is set.
    void resolve(Result result) const
    {
        if (m_state->result)
            return;
        m_state->result = std::move(result);
        if (m_state->attached)
            m_state->run();
    }
    bool resolved() const { return m_state->result.has_value(); }

private:
    std::shared_ptr<typename Pending<Result>::State> m_state;
};
