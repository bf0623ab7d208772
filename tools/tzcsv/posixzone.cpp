/*
 * Parses a POSIX TZ string from left to right in a single pass. PosixZone::parse fixes the order
 * of the parts and fills the zone, while Reader moves through the text and checks each part's form
 * and range. A failed read returns false up the chain, and parse then hands out the error Reader
 * noted first. Reader keeps signs as written; parse turns the zone offsets from west to east.
 */
#include "tzcsv/posixzone.h"

#include <cctype>

namespace tzcsv {

namespace {

// A cursor over the TZ string that records the first thing it could not read.
class Reader
{
public:
    explicit Reader(std::string_view text)
        : m_text(text)
    { }

    bool atEnd() const { return m_pos >= m_text.size(); }
    // The '\0' at the end is neither letter nor digit, so the reading loops stop there without a
    // bounds check of their own.
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool accept(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // Returns false so that callers can return it directly. The first message stays because it is
    // the most precise: "number too long" is not replaced by "malformed Jn rule".
    bool fail(const std::string& what)
    {
        if (m_error.empty())
            m_error = what + " at position " + std::to_string(m_pos);
        return false;
    }
    const std::string& error() const { return m_error; }

    // std or dst: three or more letters, or any run of letters, digits, '+' and '-' in <>.
    bool readName(std::string& name)
    {
        name.clear();
        // The brackets are not part of the name: "<+0330>-3:30" gives "+0330", and the minimum
        // length counts only what is inside.
        if (accept('<')) {
            while (!atEnd() && peek() != '>') {
                const char c = peek();
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-')
                    return fail("unexpected character in quoted name");
                name += c;
                ++m_pos;
            }
            if (!accept('>'))
                return fail("unterminated quoted name");
        } else {
            while (std::isalpha(static_cast<unsigned char>(peek()))) {
                name += peek();
                ++m_pos;
            }
        }
        if (name.size() < 3)
            return fail("name shorter than three characters");
        return true;
    }

    bool readNumber(long& value, int maxDigits)
    {
        int digits = 0;
        value = 0;
        // A digit too many is an error, not the start of the next part. The limit also keeps the
        // value far from overflowing.
        while (std::isdigit(static_cast<unsigned char>(peek()))) {
            if (++digits > maxDigits)
                return fail("number too long");
            value = value * 10 + (peek() - '0');
            ++m_pos;
        }
        return digits > 0 || fail("number expected");
    }

    // [+-]hh[:mm[:ss]] as seconds; the sign is kept as written.
    bool readDuration(long& seconds, long maxHours)
    {
        long sign = 1;
        if (accept('-'))
            sign = -1;
        else
            accept('+');
        long hours = 0, minutes = 0, secs = 0;
        if (!readNumber(hours, 3))
            return false;
        if (hours > maxHours)
            return fail("hours out of range");
        if (accept(':')) {
            if (!readNumber(minutes, 2) || minutes > 59)
                return fail("minutes out of range");
            if (accept(':') && (!readNumber(secs, 2) || secs > 59))
                return fail("seconds out of range");
        }
        // The sign covers the minutes and seconds too: "-3:30" is -(10800 + 1800) = -12600.
        seconds = sign * (hours * 3600 + minutes * 60 + secs);
        return true;
    }

    bool readRule(PosixRule& rule)
    {
        long a = 0, b = 0, c = 0;
        if (accept('M')) {
            if (!readNumber(a, 2) || !accept('.') || !readNumber(b, 1) || !accept('.') || !readNumber(c, 1))
                return fail("malformed Mm.w.d rule");
            // The weekday needs no lower check, because readNumber takes no sign and so gives no
            // negative value.
            if (a < 1 || a > 12 || b < 1 || b > 5 || c > 6)
                return fail("Mm.w.d rule out of range");
            rule.kind = PosixRule::Kind::MonthWeekDay;
            rule.month = static_cast<int>(a);
            rule.week = static_cast<int>(b);
            rule.weekday = static_cast<int>(c);
        } else if (accept('J')) {
            if (!readNumber(a, 3) || a < 1 || a > 365)
                return fail("malformed Jn rule");
            rule.kind = PosixRule::Kind::JulianNoLeap;
            rule.day = static_cast<int>(a);
        } else {
            if (!readNumber(a, 3) || a > 365)
                return fail("malformed day-of-year rule");
            rule.kind = PosixRule::Kind::JulianZeroBased;
            rule.day = static_cast<int>(a);
        }
        // A rule without "/time" changes at 02:00. With one, the hours may go up to 167 and may be
        // negative, which moves the change to another day than the rule names.
        rule.seconds = 2 * 3600;
        if (accept('/'))
            return readDuration(rule.seconds, 167);
        return true;
    }

private:
    // Not a copy: the text must outlive the Reader, which in parse lives only as long as the call.
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::string m_error;
};

} // namespace

std::optional<PosixZone> PosixZone::parse(std::string_view text, std::string* error)
{
    Reader reader(text);
    PosixZone zone;
    long westOffset = 0;
    const auto failed = [&]() -> std::optional<PosixZone> {
        if (error)
            *error = reader.error();
        return std::nullopt;
    };

    if (!reader.readName(zone.standardAbbrev) || !reader.readDuration(westOffset, 24))
        return failed();
    // "EST5" is five hours west, so the offset becomes -18000.
    zone.standardOffset = -westOffset;

    if (!reader.atEnd()) {
        if (!reader.readName(zone.daylightAbbrev))
            return failed();
        zone.hasDaylightSaving = true;
        // Without an offset of its own, daylight time is one hour ahead of standard time:
        // "EST5EDT" gives -14400.
        zone.daylightOffset = zone.standardOffset + 3600;
        if (reader.peek() != ',' && !reader.atEnd()) {
            long dstWest = 0;
            if (!reader.readDuration(dstWest, 24))
                return failed();
            zone.daylightOffset = -dstWest;
        }
        // Also reached at the end of the text: a daylight name without rules, as in plain
        // "EST5EDT", is refused, since the dates of the changes would be unknown.
        if (!reader.accept(',')) {
            reader.fail("daylight saving without rules");
            return failed();
        }
        if (!reader.readRule(zone.start) || !(reader.accept(',') || reader.fail("second rule expected"))
            || !reader.readRule(zone.end))
            return failed();
    }
    // Only text after the second rule can be left over here; without daylight saving the end was
    // already reached above.
    if (!reader.atEnd()) {
        reader.fail("unexpected text");
        return failed();
    }
    return zone;
}

} // namespace tzcsv
