#pragma once

// What the files of ExchangeFlight share: the exchanges of the thread and their landing
// (exchangeflight.cpp) and the actions they belong to (exchangeflight_actions.cpp). Private to
// those files.

#include "network/exchangeflight.h"

namespace exchangeflight {

// The observer installed on this thread (ExchangeFlight::setObserver()); null without one.
ExchangeFlight::Observer* observer();
// Whether an exchange of the action started on this thread has not yet landed, or its landed
// function still runs.
bool awaitsLanding(int action);

// A new action, never one of the event loop's turns nor a follow-up.
int newAction();
// Once the follow-up action has no exchange left to land, the next follow-up of its action starts
// a new one.
void forgetFollowUps(int followUp);
// The user's Cancel gave up the action (0: none), and its follow-ups started so far.
void giveUp(int action);
// Forgets the actions the user's Cancel gave up, once nothing is left that could start an exchange
// inside one.
void forgetGivenUp();

} // namespace exchangeflight
