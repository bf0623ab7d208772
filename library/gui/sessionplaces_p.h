#pragma once

#include <QList>
#include <QPoint>

class QWidget;

// The places of the windows of the client's other sessions on this machine, for windows to open
// clear of them; see utils::ShowPlaceToOtherSessions.
namespace sessionplaces {

// The frame positions of the other sessions' open windows; none without an application object.
QList<QPoint> othersPlaces();

// Publishes the window's place to the other sessions for as long as it is open.
void track(QWidget* window);

// Takes this session's places back from the other sessions now, as the program's end does, and
// tracks no window any more.
void withdraw();

} // namespace sessionplaces
