/*
 * Pairs one hold on the landing's action with one release; action 0 skips both.
 */
#include "actionhold.h"

#include "exchangeflight.h"

ActionHold::ActionHold()
    : m_action(ExchangeFlight::landingAction())
{
    if (m_action != 0)
        ExchangeFlight::hold(m_action);
}

ActionHold::~ActionHold()
{
    if (m_action != 0)
        ExchangeFlight::release(m_action);
}
