#pragma once

#include <boost/date_time/local_time/local_time_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <optional>
#include <string>
#include <vector>

// A zone of the time-zone database whose clocks change at instants listed one by one, where no
// yearly rule gives them: daylight saving suspended each Ramadan (Casablanca), changes set year by
// year (Gaza, Hebron), or a rule that came into force only after years the client still shows
// (New York before 2007). Between the first and the last instant listed the offset of the last
// change listed decides; before the first and from the last on, the yearly rule of the zone it
// wraps decides, which the list joins at its last instant. What Boost asks of a zone (names,
// abbreviations, daylight-saving rules) is the rule's; local times come from zonetime, which
// reads the list.
class ListedZone : public boost::local_time::time_zone
{
public:
    // From `at` on, the clocks show UTC plus `offset`.
    struct Change
    {
        boost::posix_time::ptime at;
        boost::posix_time::time_duration offset;
    };

    // The changes in ascending order of their instants; the first one gives the offset in force
    // where the list begins. A null rule, an empty list or one out of order is a broken
    // precondition: the zone then lists nothing and the rule (UTC without one) decides.
    ListedZone(boost::local_time::time_zone_ptr rule, std::vector<Change> changes);
    ~ListedZone() override;

    // The zone that decides outside the list.
    const boost::local_time::time_zone_ptr& rule() const { return m_rule; }
    const std::vector<Change>& changes() const { return m_changes; }

    // The offset from UTC at the instant when the list decides it: from the first instant listed
    // up to, not including, the last. Nothing elsewhere.
    std::optional<boost::posix_time::time_duration> offsetAt(const boost::posix_time::ptime& utc) const;
    // The first instant listed after the given one; nothing after the last.
    std::optional<boost::posix_time::ptime> changeAfter(const boost::posix_time::ptime& utc) const;

    std::string dst_zone_abbrev() const override;
    std::string std_zone_abbrev() const override;
    std::string dst_zone_name() const override;
    std::string std_zone_name() const override;
    bool has_dst() const override;
    boost::posix_time::ptime dst_local_start_time(year_type year) const override;
    boost::posix_time::ptime dst_local_end_time(year_type year) const override;
    boost::posix_time::time_duration base_utc_offset() const override;
    boost::posix_time::time_duration dst_offset() const override;
    std::string to_posix_string() const override;

private:
    boost::local_time::time_zone_ptr m_rule;
    std::vector<Change> m_changes;
};
