#pragma once

class QAbstractItemView;
class QPoint;
class QSize;
class QWidget;

// Where top-level windows open and how narrow a dialog may be: the rules every window of the
// client follows, kept in one place.
namespace utils {

// The narrowest width at which a window manager shows the whole title of the window: the title
// in the bold title-bar font, followed by the application's display name where the window system
// adds it, with room for the window icon and the three frame buttons.
int MinimumWidthForTitle(const QWidget* window);

// Raises the dialog's minimum size to what its contents need (a minimum set by hand may be
// smaller, which would let the window manager clip them) and its minimum width to
// MinimumWidthForTitle; never lowers it. Wizards and message boxes size themselves and get only
// the title's width; a layout that fixes the dialog's size is left alone. A dialog whose contents
// need more than its screen gives (RoomOnScreen) lays them out in the room there is: they scroll,
// its buttons below them stay in view, and the control with the focus keeps it and stays in sight
// wherever the keys move it.
void FitDialog(QWidget* dialog);

// The size a window can take on its screen (its opener's before it is shown): the available area
// less a desktop's panel and the window's title bar.
QSize RoomOnScreen(const QWidget* window);

// Raises the minimum size of a main window to what its contents need: a minimum set by hand (the
// windows' 800 by 600) would otherwise let its layout squeeze the contents below theirs, cutting
// their texts when the user's font is large. Never lowers it. A shown window that grows by it is
// brought back inside its screen (FitIntoScreen).
void FitWindow(QWidget* window);

// From the first call on, every dialog of the application is fitted (FitDialog) when it is
// shown and when its title changes, so no dialog of the client or of Qt (input dialogs,
// wizards) opens narrower than its contents or its title; every main window is fitted
// (FitWindow) when it is shown and whenever its layout changes; and every wizard page opens with
// its first field focused. A dialog, as it is shown and whenever it grows (a wizard's page, a
// choice that shows more, a larger font), is brought inside its screen (FitIntoScreen), so that
// its title bar and buttons stay in sight; a maximized or full-screen one is left as it is. Later
// calls change nothing.
void FitDialogsWhenShown();

// The least number of rows a list, tree or table of a dialog or window shows: a list in which
// the user is to find and choose an entry shows several at once.
constexpr int LeastListRows = 5;

// Raises the view's minimum height to what `rows` rows of it need, below its header and inside
// its frame, in the view's font and with a small icon beside the text; never lowers it.
void ShowRows(QAbstractItemView* view, int rows = LeastListRows);

// Places a top-level window that is about to open without a stored position: a title bar's
// height down and right of the window that opened it (the active window, or the window a dialog
// that is active belongs to: a window opened while the waiting dialog shows cascades from the
// window that waited), or at the fallback when no window is active; one step further while
// another open window, of this session or another, already stands exactly there; and inside the
// available area of the screen, shrunk to it when larger (each coordinate starts again at the
// screen's edge when a step would leave it).
void CascadeWindow(QWidget* window, const QPoint& fallback);

// Fits a window that is about to open at a stored size and position, or a shown one that grew,
// into the available area of a screen that is there now: the screen that holds most of it, or the
// screen of the window that opened it (the primary one when none did) when none holds any of it (a
// screen unplugged since). A window larger than that area is shrunk to it (never below its minimum
// size), and the window is moved on until all of it, its frame and a title bar's room above it
// included, lies inside the area.
void FitIntoScreen(QWidget* window);

// Leaves a window where it is unless another open window, of this session or another, stands
// exactly there; then moves it on as CascadeWindow does. For a window that opens at a stored
// place.
void KeepClearOfOtherWindows(QWidget* window);

// Makes the window's place known to the client's other sessions on this machine (other
// processes of the program, which share its settings store) for as long as it is open, so
// that their windows open clear of it. Every window placed by its stored geometry is.
void ShowPlaceToOtherSessions(QWidget* window);

// Takes the places of this session's windows back from the other sessions now rather than at the
// program's end, for an end that is near: a logoff does it while the server's answer is on its
// way, so that the end after the answer writes nothing.
void HidePlacesFromOtherSessions();

} // namespace utils
