#pragma once

#include <QStringList>

// The predicate lists that the criterion editors offer; an index into a list is the predicate
// number that the search dialogs decode by the subject.
namespace searchpredicates {

// Equal, not equal, like, not like.
QStringList textComparisons();
// Contains.
QStringList contains();
// Equal, not equal, less than, greater than, less than or equal, greater than or equal.
QStringList dateComparisons();

} // namespace searchpredicates
