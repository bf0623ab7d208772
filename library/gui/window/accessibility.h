#pragma once

#include <QKeySequence>

#include <initializer_list>

class QAbstractButton;
class QAbstractItemView;
class QAction;
class QCalendarWidget;
class QLabel;
class QString;
class QTextEdit;
class QWidget;

// What the client tells a screen reader and a keyboard user about controls that cannot say it
// themselves: a name for a control without a label, a plain description for a rich tool tip, and
// a text shown without the mnemonic mark it carries in a menu or on a button.
namespace accessibility {

// The text as a screen reader reads it: rich text rendered to plain text, plain text as it stands.
QString plainText(const QString& text);

// The text of a menu item, button or label where it is shown as no control (a window title, a
// message): without its mnemonic mark, "&Save" as "Save", "R&&D" as "R&D".
QString withoutMnemonic(const QString& text);

// A name, a subject or any text of the user's put into a menu item or a button: an '&' in it shows
// as an '&' instead of marking a mnemonic.
QString escapeMnemonic(const QString& text);

// A tool bar's or dock's title as its window shows it (plain), and the menu item that shows and
// hides it, which carries the title's mnemonic.
void setToggledTitle(QWidget* barOrDock, QAction* toggle, const QString& titleWithMnemonic);

// A label's or button's text as the name of the field it stands for: without its mnemonic mark,
// the colon or the ellipsis it ends in and the blanks around ("&To..." names the field "To").
QString labelName(const QString& text);

// A field that a label leads to (its buddy) is named after the label. Qt's lists, trees and tables
// do not look for a label of their own, unlike the other fields.
void nameAfterLabel(QLabel* label);

// A field whose label is a button (the button that picks what the field shows): the field is named
// after the button.
void nameAfterButton(QWidget* field, const QAbstractButton* button);

// A button that shows only an icon and whose tool tip is rich text, a short name on its first line
// and a sentence in small print below: the name a screen reader reads is the first line, the
// description the whole tool tip as plain text.
void nameByRichToolTip(QAbstractButton* button);

// A button that shows only an icon: the name a screen reader reads and the tool tip a mouse user
// reads are the same text.
void nameIconButton(QAbstractButton* button, const QString& name);

// A calendar, its table of days (named after it, told apart from it) and the buttons that turn
// its months, which show only arrows.
void nameCalendar(QCalendarWidget* calendar, const QString& name);

// A read-only text that a page shows (a summary, an introduction) and that can be neither selected
// nor copied: Tab reaches it all the same, so that its lines scroll by the keys and a screen reader
// reads it, under the name given.
void reachReadOnlyText(QTextEdit* text, const QString& name);

// Gives the action the platform's bindings of a standard key (Delete) inside the list alone: the
// key triggers the action, the one its menu item and tool bar button trigger and which acts on
// the row selected, only while the list has the keyboard focus, the action is enabled and the
// row the keys stand on is that row (a side pane's arrows move without opening: the key then does
// nothing rather than act on a row the user is not on). The menu item shows the key.
void setListKey(QAction* action, QAbstractItemView* list, QKeySequence::StandardKey key);

// Enter on a row of a list in a dialog or a wizard opens the row, as a double-click does, and
// nothing more: the key does not go on to press the dialog's default button (OK, Next) as well.
void enterOpensRow(QAbstractItemView* list);

// From the first call on, the items of every list, tree, table (a calendar's days among them)
// and tab bar tell a screen reader that they have the keyboard's focus only while their view has
// it, and that they are hidden while their view is: Qt's own say so of the current item in any
// case. Later calls change nothing.
void keepItemFocusTrue();

// Tab goes through the widgets in the order given, each after the one before it.
void setTabOrder(std::initializer_list<QWidget*> widgets);

// The last widget inside the container that Tab stops at, as the focus chain stands; null when
// there is none. A block of controls built later goes after it.
QWidget* lastTabStop(QWidget* container);

// The tool bars of a window: each button of an action is named after the first line of its tool
// tip and describes it in plain text (its tool tip may be rich text, which a screen reader would
// read out as markup), and keeps doing so when the tool tip changes; the button that shows the
// actions a tool bar has no room for has a name.
void describeToolBars(QWidget* window);

} // namespace accessibility
