#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The icons the client shows from its resources: of list and tree items, actions, buttons and
// windows. An icon of the icon table (":icons/32x32/folder.png") and a drawing of the icon
// catalogue (":/content/icons/default/.../ic_folder_24px.svg") are drawn from the set's vector
// drawings at the size and scale asked for, in colours taken from the palette in use
// (PaletteIconEngine); any other image is shown as it stands. Building an icon anew for every
// row would spend a long list's filling time on it, and the pixmaps that tool bars and buttons
// draw from an icon are kept in Qt's pixmap cache under the icon's own key, where a window that
// built its icons afresh left them behind at every close: each icon is made once while the
// application runs and every user gets a shared copy.
namespace itemicons {

// The icon of the resource path (usually such as ":icons/32x32/folder.png"). GUI thread only.
QIcon icon(const QString& path);

// A drawing of the icon set ("navigation/ic_close") in the palette's text colour, as the icons of
// the table are drawn; on the selection's colour when it always stands there. GUI thread only.
QIcon glyph(const QString& source, bool onSelection = false);

// The icon as a picture of 32 by 32 pixels, in the device pixels of the screens' scale and the
// palette of the moment, for the places that take a picture (a wizard page's logo, a drag).
// GUI thread only.
QPixmap pixmap(const QString& path);

} // namespace itemicons
