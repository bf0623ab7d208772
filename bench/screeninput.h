#pragma once

// The user's input as the window system hands it to the client: mouse clicks and keys delivered
// to the window under them through Qt's window-system interface, the path an X server's events
// take once read, so that modality, focus and the item views' own handling all apply.

#include <QDialogButtonBox>
#include <QPoint>

class QAbstractButton;
class QAbstractItemView;
class QListWidgetItem;
class QModelIndex;
class QTreeWidgetItem;
class QWidget;

namespace screeninput {

// Waits (for a few seconds at most) until the window the widget lies in is on the screen, laid
// out as the user sees it: a dialog the window system has not mapped yet may still have the size
// it had before its first show, and a click computed on that size misses its button.
void whenShown(QWidget* widget);
// A left click at the point of the widget (its centre unless given).
void click(QWidget* widget, QPoint at = QPoint(-1, -1));
void doubleClick(QWidget* widget, QPoint at = QPoint(-1, -1));
// A click (or a double click) on an item of a view, scrolled into view first.
void clickItem(QAbstractItemView* view, const QModelIndex& index);
void doubleClickItem(QAbstractItemView* view, const QModelIndex& index);
void clickItem(QListWidgetItem* item);
void doubleClickItem(QListWidgetItem* item);
void clickItem(QTreeWidgetItem* item);
void doubleClickItem(QTreeWidgetItem* item);
// A key typed into the window of the widget, which has the focus.
void key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The action's button on a tool bar of the window, if one shows it.
QAbstractButton* toolButton(QWidget* window, const char* actionName);
// A button of a dialog by its object name or text (without '&'), or a standard one.
QAbstractButton* button(QWidget* dialog, const QString& nameOrText);
QAbstractButton* button(QWidget* dialog, QDialogButtonBox::StandardButton which);

} // namespace screeninput
