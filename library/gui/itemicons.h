#pragma once

#include <QIcon>
#include <QString>

// The icons the client shows from its resources: of list and tree items, actions, buttons and
// windows. Building a QIcon from a file reads and decodes the image each time; a list of
// thousands of rows would spend most of its filling time on that. And the scaled pixmaps that
// tool bars and buttons draw from an icon are kept in Qt's pixmap cache under the icon's own key:
// a window that built its icons afresh left them behind at every close, where no later window
// found them again. Each resource is read once while the application runs and every user gets a
// shared copy.
namespace itemicons {

// The icon of the image file (usually a resource path such as ":icons/32x32/folder.png"), as
// QIcon(path) gives it. GUI thread only.
QIcon icon(const QString& path);

} // namespace itemicons
