#pragma once

// The open-window search of the message managers. Private to the client's view library; included
// by the two managers' sources only.

#include "messagewindowmanager.h"

#include "gui/window/openwindows.h"

#include "message3.pb.h"

template <typename Window> bool messagewindowmanager::WindowsOf(int messageId, int action)
{
    return openwindows::actOn<Window>(
        [messageId](const Window& view) { return view.getMessage().message_id() == messageId; },
        static_cast<openwindows::Act>(action));
}
