#pragma once

#include <functional>
#include <vector>

class QObject;

// What the text editors and readers build the first time one of their windows opens in a
// process, built ahead while the user does nothing yet: the font families the font box lists,
// the text engine's first layout of rich text in the editors' font, the widgets an editor is
// made of polished by the style, and the icon catalogue of the icon tool bar. The first editor
// of a session then finds it built, as a later one does. Nothing is shown and nothing leaves
// the program; what is built stays in Qt's and the icons' caches.
namespace editorpreparation {

using Step = std::function<void()>;

// The steps, each small enough for one turn of the event loop.
std::vector<Step> steps();

// Runs the steps in order, each in a turn of the event loop of its own, the first `delayMs`
// from now, so that whatever the user does meanwhile comes between them. The run ends without
// the rest once `context` is gone or, asked before each step, `stillWanted` says no; `finished`
// runs once after the last step. GUI thread only.
void runInTurns(QObject* context, int delayMs, std::vector<Step> steps, std::function<bool()> stillWanted,
    std::function<void()> finished = {});

// Runs steps() as runInTurns() does, once a process: a run that ended early is started again by
// the next call, and a run still under way goes on under the next call's context and wish.
// GUI thread only.
void prepareInTurns(QObject* context, int delayMs, std::function<bool()> stillWanted);

// Whether every step has run in this process.
bool prepared();

} // namespace editorpreparation
