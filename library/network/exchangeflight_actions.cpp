#include "network/exchangeflight.h"

#include "network/exchangeflight_p.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <utility>
#include <vector>

// The actions this thread's exchanges belong to: the event loop's turns, the scopes that name
// one, the follow-ups of an action, the user's dialogs an action opened, the actions a Cancel gave
// up and those a landing holds.

namespace {

// The innermost ActionScope's action; 0 outside every scope.
thread_local int t_scopedAction = 0;
// The action of the event being handled, until the event loop turns.
thread_local int t_turnAction = 0;
thread_local int t_lastAction = 0;
// The actions that opened the user's dialogs whose loops run, outermost first.
thread_local std::vector<int> t_openers;
// The follow-up action of each action that started follow-ups, while some of them are in flight.
struct FollowUps
{
    int of;
    int action;
};
thread_local std::vector<FollowUps> t_followUps;
// The actions the user's Cancel gave up, while an exchange of this thread is still to land: what
// their landings start meanwhile never leaves.
thread_local std::vector<int> t_cancelled;
// The actions a landing holds (ActionHold), once for each hold.
thread_local std::vector<int> t_held;

int followUpActionOf(int action)
{
    const auto found = std::find_if(t_followUps.begin(), t_followUps.end(),
        [action](const FollowUps& one) { return one.of == action || one.action == action; });
    if (found != t_followUps.end())
        return found->action;
    // A new action, never one of the event loop's turns.
    t_followUps.push_back({action, ++t_lastAction});
    return t_lastAction;
}

} // namespace

namespace exchangeflight {

int newAction()
{
    return ++t_lastAction;
}

void forgetFollowUps(int followUp)
{
    if (awaitsLanding(followUp))
        return;
    t_followUps.erase(std::remove_if(t_followUps.begin(), t_followUps.end(),
                          [followUp](const FollowUps& one) { return one.action == followUp; }),
        t_followUps.end());
}

void giveUp(int action)
{
    if (action == 0 || ExchangeFlight::cancelled(action))
        return;
    t_cancelled.push_back(action);
    // Its follow-ups started so far; those it starts later are known by the action they follow.
    const auto followUps = std::find_if(
        t_followUps.begin(), t_followUps.end(), [action](const FollowUps& one) { return one.of == action; });
    if (followUps != t_followUps.end())
        t_cancelled.push_back(followUps->action);
}

void forgetGivenUp()
{
    t_cancelled.clear();
}

} // namespace exchangeflight

bool ExchangeFlight::cancelled(int action)
{
    if (action == 0)
        return false;
    if (std::find(t_cancelled.begin(), t_cancelled.end(), action) != t_cancelled.end())
        return true;
    // A follow-up action made after the Cancel, for a landing of the action given up.
    return std::any_of(t_followUps.begin(), t_followUps.end(), [action](const FollowUps& one) {
        return one.action == action
            && std::find(t_cancelled.begin(), t_cancelled.end(), one.of) != t_cancelled.end();
    });
}

ExchangeFlight::ActionScope::ActionScope(int action)
    : m_outer(std::exchange(t_scopedAction, action))
{ }

ExchangeFlight::ActionScope::~ActionScope()
{
    t_scopedAction = m_outer;
}

ExchangeFlight::FollowUpScope::FollowUpScope()
    : m_action(followUpActionOf(currentAction()))
    , m_scope(m_action)
{ }

ExchangeFlight::FollowUpScope::~FollowUpScope()
{
    // One that started nothing leaves nothing behind.
    exchangeflight::forgetFollowUps(m_action);
}

ExchangeFlight::ModalLoopScope::ModalLoopScope()
    : m_outerScope(std::exchange(t_scopedAction, 0))
    , m_outerTurn(std::exchange(t_turnAction, 0))
    , m_opener(m_outerScope != 0 ? m_outerScope : m_outerTurn)
{
    t_openers.push_back(m_opener);
    if (exchangeflight::observer())
        exchangeflight::observer()->modalLoopStarted(m_opener);
}

ExchangeFlight::ModalLoopScope::~ModalLoopScope()
{
    t_openers.pop_back();
    t_scopedAction = m_outerScope;
    t_turnAction = m_outerTurn;
    // The dialog's loop may have taken the event that was to end the outer turn's action.
    if (m_outerTurn != 0) {
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application, [] { t_turnAction = 0; }, Qt::QueuedConnection);
        }
    }
    if (exchangeflight::observer())
        exchangeflight::observer()->modalLoopEnded(m_opener);
}

bool ExchangeFlight::waitsForUser(int action)
{
    return action != 0 && std::find(t_openers.begin(), t_openers.end(), action) != t_openers.end();
}

bool ExchangeFlight::isFollowUp(int action)
{
    return std::any_of(t_followUps.begin(), t_followUps.end(),
        [action](const FollowUps& one) { return one.action == action; });
}

bool ExchangeFlight::held(int action)
{
    return action != 0 && std::find(t_held.begin(), t_held.end(), action) != t_held.end();
}

int ExchangeFlight::landingAction()
{
    return t_scopedAction;
}

void ExchangeFlight::hold(int action)
{
    const bool first = !held(action);
    t_held.push_back(action);
    if (first && exchangeflight::observer())
        exchangeflight::observer()->actionHeld(action);
}

void ExchangeFlight::release(int action)
{
    const auto found = std::find(t_held.begin(), t_held.end(), action);
    if (found == t_held.end())
        return;
    t_held.erase(found);
    if (!held(action) && exchangeflight::observer())
        exchangeflight::observer()->actionReleased(action);
}

int ExchangeFlight::currentAction()
{
    if (t_scopedAction != 0)
        return t_scopedAction;
    if (t_turnAction == 0) {
        t_turnAction = ++t_lastAction;
        // The action of this turn of the event loop ends when the loop next takes an event.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application, [] { t_turnAction = 0; }, Qt::QueuedConnection);
        } else {
            t_turnAction = 0;
            return t_lastAction;
        }
    }
    return t_turnAction;
}
