#pragma once

// How the windows tell the user that the server did not do what he asked. Private to the
// client's view library.

#include "gui/replyreason.h"
#include "gui/replyverdict.h"
#include "gui/utils.h"
#include "gui/window/abstractmainwindow.h"
#include "gui/window/modalrun.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QString>

namespace serverreply {

// Tells the user, over the window that asked, that the server did not do what he asked
// (modal::refusal).
inline void ShowRefusal(QWidget* window, const QString& text, const QString& reason = QString(),
    replyverdict::Verdict verdict = replyverdict::Verdict::Refused)
{
    modal::refusal(window, text, reason, verdict);
}

} // namespace serverreply
