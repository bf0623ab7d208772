#pragma once

// The message browser the benchmarks that list a root folder of served messages share, on
// loopback or through a delaying proxy, offscreen or on a screen.

#include "benchrecords.h"
#include "loggedonbus.h"

#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"

#include <QPointer>

#include <benchmark/benchmark.h>

namespace benchwindows {

// A message browser over a root folder of `count` served messages, each with one To name, not
// listed yet: each benchmark lists it in its own way.
struct MessagesBrowser
{
    MessagesBrowser(benchsession::LoggedOnBus& bus, int count)
        : served(bus.server, bus.user.user_id(), count)
        , view(bus.loggedOn ? bus.open<MessageBrowserView>(-29) : nullptr)
        , side(view ? view->findChild<MessageBrowserSidePaneTreeWidget*>() : nullptr)
        , list(view ? view->findChild<MessageBrowserMainPaneTreeWidget*>() : nullptr)
    { }

    // Whether the browser and its panes are there; the benchmark is skipped, saying so, when not.
    bool there(benchmark::State& state) const
    {
        if (!side || !list)
            state.SkipWithError("no browser");
        return side && list;
    }

    const benchrecords::ServedMessages served;
    QPointer<MessageBrowserView> view;
    MessageBrowserSidePaneTreeWidget* const side;
    MessageBrowserMainPaneTreeWidget* const list;
};

} // namespace benchwindows
