#pragma once

// The open-window search of the message managers. Private to the client's view library; included
// by the two managers' sources only.

#include "gui/window/openwindows.h"

#include "message3.pb.h"

namespace messagewindowmanager {

// Acts on every open window of one kind on a message; true when there is one.
template <typename Window> bool WindowsOf(int messageId, int action)
{
    return openwindows::actOn<Window>(
        [messageId](const Window& view) { return view.getMessage().message_id() == messageId; },
        static_cast<openwindows::Act>(action));
}

} // namespace messagewindowmanager
