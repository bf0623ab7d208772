#pragma once

class QAbstractScrollArea;
class QString;

// A line over a listing pane that says why it shows nothing: a listing that failed (refused, no
// reply) must not leave an empty pane that looks like an empty folder. The notice sits
// on the pane's viewport, apart from its items, and goes when the pane is listed anew.
namespace panenotice {

// Shows the text (as it stands, never as markup) over the pane, in place of the one shown before.
void show(QAbstractScrollArea* pane, const QString& text);
// Takes the pane's notice away; nothing when it has none.
void clear(QAbstractScrollArea* pane);
// The text of the pane's notice, empty when none is shown.
QString text(const QAbstractScrollArea* pane);

} // namespace panenotice
