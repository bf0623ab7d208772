#pragma once

#include <initializer_list>

class QAction;
class QActionGroup;
class QObject;

// What an action acts on (the selected text, the table at the cursor), apart from what the window
// permits. Each action keeps its own enabled state, which the window sets by what it permits; the
// group made here masks it while what the actions act on is not there: an action is on only while
// both hold, and neither setter has to know the other.
namespace actionavailability {

// A group of the actions, owned by owner, that masks them until setEnabled(true) says that what
// they act on is there. Each keeps the enabled state it had as its own.
QActionGroup* group(QObject* owner, std::initializer_list<QAction*> actions);

} // namespace actionavailability
