#pragma once

// Keeps the action whose landing runs as it is made from ending while it lives: what the landing
// started and what goes on over the event loop's later turns (a listing applied a slice at a
// time) is part of the action, whose waiting dialog stays until the hold goes and goes with it.
// Made outside a landing it holds nothing. Lives on the thread that made it.
class ActionHold
{
public:
    ActionHold();
    ~ActionHold();
    ActionHold(const ActionHold&) = delete;
    ActionHold& operator=(const ActionHold&) = delete;

    // The action it holds; 0 for none.
    int action() const { return m_action; }

private:
    int m_action;
};
