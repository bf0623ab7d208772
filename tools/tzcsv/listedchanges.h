#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tzcsv {

class PosixZone;
struct TzifChanges;

// The offset from UTC (seconds east) that a zone's POSIX rule gives at the instant (seconds since
// 1970, UTC), as if the rule had always held.
long RuleOffsetAt(const PosixZone& zone, long long instant);

// The instants in (from, to] at which the rule changes the offset, ascending.
std::vector<long long> RuleChanges(const PosixZone& zone, long long from, long long to);

// A region's changes listed one by one, from `since` (seconds since 1970, UTC), when its offset
// then is `offset`: each change an instant and the offset from then on. From the last instant on
// the yearly rule gives the region's clock again.
struct ListedChanges
{
    long long since = 0;
    long offset = 0;
    std::vector<std::pair<long long, long>> changes;
};

// What of a zone file's changes from `since` on its yearly rule does not give: nothing when the
// rule gives the file's clock at every instant from `since` on. Otherwise the file's changes from
// `since` up to the instant from which the rule and the file agree for good. When they agree at no
// instant within the file's list, problem tells so (the list then ends at the last disagreement).
std::optional<ListedChanges> ChangesToList(
    const TzifChanges& file, const PosixZone& rule, long long since, std::string* problem = nullptr);

// The heading of the listed changes, and a region's line under it: "ID","Since","Offset","Changes"
// with the instants and offsets in seconds, each change as the seconds after the one before it, a
// slash and its offset, separated by blanks (core/lib/timezonedatabase.h reads them).
std::string ListedChangesHeader();
std::string ToListedChangesLine(const std::string& region, const ListedChanges& listed);

} // namespace tzcsv
