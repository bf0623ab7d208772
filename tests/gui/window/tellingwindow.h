#pragma once

#include "gui/window/abstractmainwindow.h"
#include "gui/replyverdict.h"

#include <QString>
#include <QStringList>

// A window that notes what it told the user of its requests that were not done, in place of the
// box a window shows.
class TellingWindow : public AbstractMainWindow
{
public:
    QStringList told;

protected:
    void tellNotDone(const QString& text, const QString& why, replyverdict::Verdict) override
    {
        told << text + QStringLiteral(": ") + why;
    }
};
