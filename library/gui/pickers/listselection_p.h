#pragma once

class QListWidget;

namespace listselection {

// Whether the list has a selected item, as !selectedItems().isEmpty() tells, without listing
// them all. Removing n selected items changes the selection n times; a slot that listed the
// selection after each change would cost n squared.
bool hasSelectedItem(const QListWidget& list);

} // namespace listselection
