/*
 * Builds the translated predicate names; their positions index the field arrays of
 * addDocumentCriteria and addMessageCriteria, so reordering a list here changes which request
 * field a choice fills.
 */
#include "searchpredicates_p.h"

#include "gui/linguist.h"

namespace searchpredicates {

QStringList textComparisons()
{
    return {Linguist::tr("Equal"), Linguist::tr("NotEqual"), Linguist::tr("Like"), Linguist::tr("NotLike")};
}

QStringList contains()
{
    return {Linguist::tr("Contains")};
}

QStringList dateComparisons()
{
    return {Linguist::tr("Equal"), Linguist::tr("NotEqual"), Linguist::tr("LessThan"),
        Linguist::tr("GreaterThan"), Linguist::tr("LessThanOrEqual"), Linguist::tr("GreaterThanOrEqual")};
}

} // namespace searchpredicates
