#pragma once

// The open-window search and the window factory the message managers' traits point to. Private to
// the client's view library; included by the two managers' sources only.

#include "messagewindowmanager.h"

#include "gui/window/openwindows.h"

#include "message3.pb.h"

template <typename Window> bool messagewindowmanager::WindowsOf(int messageId, int action)
{
    return openwindows::actOn<Window>(
        [messageId](const Window& view) { return view.getMessage().message_id() == messageId; },
        static_cast<openwindows::Act>(action));
}

template <typename Window>
AbstractMainWindow* messagewindowmanager::NewWindow(const qelt::data::Message& message)
{
    return new Window(message, nullptr);
}
