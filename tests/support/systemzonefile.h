#pragma once

#include "systemzone.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace talvessa::test {

// A region's zone file as the system holds it (RFC 8536, the 64-bit part): the changes it lists
// and the offset from UTC each one brings. The C library reads the same file, but spends a few
// hundred nanoseconds a reading, too many for every quarter hour of every region; where the file
// leaves the clock to its closing rule (after its last change), the C library is asked, inside
// a SystemZone of the region.
class SystemZoneFile
{
public:
    explicit SystemZoneFile(const std::string& region)
    {
        std::ifstream in("/usr/share/zoneinfo/" + region, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto number = [&data](std::size_t offset, std::size_t width) {
            std::uint64_t value = 0;
            for (std::size_t i = 0; i < width; ++i)
                value = (value << 8) | static_cast<unsigned char>(data[offset + i]);
            return value;
        };
        constexpr std::size_t header = 44;
        if (data.size() < header || data.compare(0, 4, "TZif") != 0 || data[4] == '\0')
            return;
        // The counts, in header order: isut, isstd, leap, time, type, char.
        const auto counts = [&](std::size_t at) {
            std::vector<std::uint64_t> c;
            for (std::size_t i = 0; i < 6; ++i)
                c.push_back(number(at + 20 + 4 * i, 4));
            return c;
        };
        const auto first = counts(0);
        const std::size_t second
            = header + first[3] * 5 + first[4] * 6 + first[5] + first[2] * 8 + first[1] + first[0];
        if (data.size() < second + header)
            return;
        const auto c = counts(second);
        std::size_t at = second + header;
        if (data.size() < at + c[3] * 9 + c[4] * 6)
            return;
        for (std::uint64_t i = 0; i < c[3]; ++i)
            m_changes.push_back(static_cast<std::int64_t>(number(at + 8 * i, 8)));
        at += c[3] * 8;
        for (std::uint64_t i = 0; i < c[3]; ++i)
            m_types.push_back(static_cast<unsigned char>(data[at + i]));
        at += c[3];
        for (std::uint64_t i = 0; i < c[4]; ++i)
            m_offsets.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(number(at + 6 * i, 4))));
        // After the last change listed the file's closing rule decides; without daylight saving
        // in it (no comma), the last change holds for good.
        const std::size_t footer = data.rfind('\n', data.size() - 2);
        m_ruleHasChanges = footer != std::string::npos && data.find(',', footer) != std::string::npos;
        m_read = !m_offsets.empty();
    }

    bool read() const { return m_read; }

    // The instants of the changes the file lists, in seconds since 1970 (UTC), ascending.
    const std::vector<std::int64_t>& changes() const { return m_changes; }

    // Whether the file alone gives the local time of every instant up to the given one.
    bool covers(const boost::posix_time::ptime& utc) const { return covers(seconds(utc)); }
    bool covers(std::int64_t utc) const
    {
        return m_read && (!m_ruleHasChanges || (!m_changes.empty() && utc < m_changes.back()));
    }

    // The offset from UTC, in seconds, that the file gives at an instant it covers.
    long fileOffsetAt(std::int64_t utc) const
    {
        const auto next = std::upper_bound(m_changes.begin(), m_changes.end(), utc);
        const std::size_t type = next == m_changes.begin() ? 0 : m_types[next - m_changes.begin() - 1];
        return m_offsets.at(type);
    }

    // The system's offset at any instant: the file's where it decides alone, else the C library's
    // (inside a SystemZone of the region).
    long offsetAt(const boost::posix_time::ptime& utc) const
    {
        const std::int64_t t = seconds(utc);
        return covers(t) ? fileOffsetAt(t) : SystemZone::offsetAt(utc);
    }

    // The wall-clock time in the region at the UTC instant, by offsetAt.
    boost::posix_time::ptime localTime(const boost::posix_time::ptime& utc) const
    {
        return utc + boost::posix_time::seconds(offsetAt(utc));
    }

    static std::int64_t seconds(const boost::posix_time::ptime& utc)
    {
        return (utc - SystemZone::epoch()).total_seconds();
    }

private:
    bool m_read = false;
    bool m_ruleHasChanges = false;
    std::vector<std::int64_t> m_changes;
    std::vector<unsigned char> m_types;
    std::vector<std::int32_t> m_offsets;
};

// The zones of the system's zone1970.tab, the regions its time-zone database keeps since 1970;
// empty when the table cannot be read.
inline std::set<std::string> SystemZones1970()
{
    std::set<std::string> zones;
    std::ifstream table("/usr/share/zoneinfo/zone1970.tab");
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        // Country codes, coordinates, then the zone.
        std::istringstream fields(line);
        std::string codes, coordinates, zone;
        std::getline(fields, codes, '\t');
        std::getline(fields, coordinates, '\t');
        std::getline(fields, zone, '\t');
        zones.insert(zone);
    }
    return zones;
}

} // namespace talvessa::test
