/*
 * Checks a list of clock changes once, on construction, then answers lookups in it by binary
 * search, while names and yearly daylight-saving questions go straight to the wrapped rule. The
 * constructor leaves a non-null rule and a list that is empty or strictly ascending, and the other
 * methods rely on both without checking again. Neither member changes afterwards.
 */
#include "database/lib/listedzone.h"

#include "database/lib/qeltassert.h"

#include <boost/date_time/local_time/posix_time_zone.hpp>

#include <algorithm>
#include <utility>

namespace pt = boost::posix_time;

namespace {

// Looks for a neighbouring pair that does not rise, so two changes at the same instant fail too.
bool ascending(const std::vector<ListedZone::Change>& changes)
{
    return std::adjacent_find(changes.begin(), changes.end(),
               [](const ListedZone::Change& a, const ListedZone::Change& b) { return !(a.at < b.at); })
        == changes.end();
}

bool earlier(const pt::ptime& utc, const ListedZone::Change& change)
{
    return utc < change.at;
}

} // namespace

ListedZone::ListedZone(boost::local_time::time_zone_ptr rule, std::vector<Change> changes)
    : m_rule(std::move(rule))
    , m_changes(std::move(changes))
{
    QELT_ASSERT(m_rule);
    // The assertion only logs, and the forwarding methods dereference the rule unchecked.
    if (!m_rule)
        m_rule.reset(new boost::local_time::posix_time_zone("UTC0"));
    const bool listed = !m_changes.empty() && ascending(m_changes)
        && std::none_of(m_changes.begin(), m_changes.end(),
            [](const Change& change) { return change.at.is_special() || change.offset.is_special(); });
    QELT_ASSERT(listed);
    if (!listed)
        m_changes.clear();
}

ListedZone::~ListedZone() = default;

std::optional<pt::time_duration> ListedZone::offsetAt(const pt::ptime& utc) const
{
    if (m_changes.empty() || utc.is_special() || utc < m_changes.front().at || !(utc < m_changes.back().at))
        return std::nullopt;
    // The range check above keeps this off both ends: with changes at 10:00 and 12:00, 10:00 finds
    // 12:00 and steps back to the 10:00 offset.
    const auto next = std::upper_bound(m_changes.begin(), m_changes.end(), utc, earlier);
    return std::prev(next)->offset;
}

std::optional<pt::ptime> ListedZone::changeAfter(const pt::ptime& utc) const
{
    // A listed instant yields its successor, so UniversalTime in zonetime moves forward with every
    // step.
    const auto next = std::upper_bound(m_changes.begin(), m_changes.end(), utc, earlier);
    if (next == m_changes.end())
        return std::nullopt;
    return next->at;
}

std::string ListedZone::dst_zone_abbrev() const
{
    return m_rule->dst_zone_abbrev();
}

std::string ListedZone::std_zone_abbrev() const
{
    return m_rule->std_zone_abbrev();
}

std::string ListedZone::dst_zone_name() const
{
    return m_rule->dst_zone_name();
}

std::string ListedZone::std_zone_name() const
{
    return m_rule->std_zone_name();
}

bool ListedZone::has_dst() const
{
    return m_rule->has_dst();
}

pt::ptime ListedZone::dst_local_start_time(year_type year) const
{
    return m_rule->dst_local_start_time(year);
}

pt::ptime ListedZone::dst_local_end_time(year_type year) const
{
    return m_rule->dst_local_end_time(year);
}

pt::time_duration ListedZone::base_utc_offset() const
{
    return m_rule->base_utc_offset();
}

pt::time_duration ListedZone::dst_offset() const
{
    return m_rule->dst_offset();
}

std::string ListedZone::to_posix_string() const
{
    return m_rule->to_posix_string();
}
