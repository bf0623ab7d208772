#pragma once

#include <QIcon>
#include <QString>

// The icons of list and tree items. Building a QIcon from a file reads and decodes the image
// each time; a list of thousands of rows would spend most of its filling time on that. Each
// resource is read once while the application runs and every item gets a shared copy.
namespace itemicons {

// The icon of the image file (usually a resource path such as ":icons/32x32/folder.png"), as
// QIcon(path) gives it. GUI thread only.
QIcon icon(const QString& path);

} // namespace itemicons
