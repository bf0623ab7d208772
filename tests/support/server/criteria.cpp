/*
 * Decides whether values meet a set of criteria by counting. text(), date() and contains() may be
 * called in turn for different fields; each passes its lists through add(), which tallies the
 * criteria seen and those that held. holds() comes last and compares the two counts.
 */
#include "support/server/criteria.h"

namespace talvessa::test {

namespace {

// The instant of a database text, without fractions of a second.
std::string instant(const std::string& text)
{
    // 19 characters are "yyyy-MM-dd HH:mm:ss", so 09:00:00.5 and 09:00:00 on one day come out
    // equal.
    return text.substr(0, 19);
}

} // namespace

Criteria::Criteria(bool anyOf)
    : m_anyOf(anyOf)
{ }

template <typename Test> void Criteria::add(const Values& criteria, Test test)
{
    for (const std::string& criterion : criteria) {
        ++m_count;
        m_held += test(criterion) ? 1 : 0;
    }
}

void Criteria::text(const Values& equal, const Values& notEqual, const Values& like, const Values& notLike,
    const std::string& value)
{
    add(equal, [&](const std::string& c) { return value == c; });
    add(notEqual, [&](const std::string& c) { return value != c; });
    add(like, [&](const std::string& c) { return Criteria::like(value, c); });
    add(notLike, [&](const std::string& c) { return !Criteria::like(value, c); });
}

void Criteria::date(const Values& equal, const Values& notEqual, const Values& lessThan,
    const Values& greaterThan, const Values& lessThanOrEqual, const Values& greaterThanOrEqual,
    const std::string& value)
{
    const std::string at = instant(value);
    add(equal, [&](const std::string& c) { return at == instant(c); });
    add(notEqual, [&](const std::string& c) { return at != instant(c); });
    // Comparing text orders the dates, as long as their fields run from year to second with fixed
    // widths.
    add(lessThan, [&](const std::string& c) { return at < instant(c); });
    add(greaterThan, [&](const std::string& c) { return at > instant(c); });
    add(lessThanOrEqual, [&](const std::string& c) { return at <= instant(c); });
    add(greaterThanOrEqual, [&](const std::string& c) { return at >= instant(c); });
}

void Criteria::contains(const Values& parts, const std::string& value)
{
    add(parts, [&](const std::string& c) { return value.find(c) != std::string::npos; });
}

bool Criteria::holds() const
{
    // With no criteria the answer is true in both modes; the any-of test below would give false
    // for 0 of 0.
    if (m_count == 0)
        return true;
    return m_anyOf ? m_held > 0 : m_held == m_count;
}

bool Criteria::like(const std::string& value, const std::string& pattern)
{
    // Matches with backtracking to the last %, which is enough for patterns without escapes.
    std::size_t v = 0;
    std::size_t p = 0;
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    while (v < value.size()) {
        if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == value[v])) {
            ++v;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '%') {
            star = p++;
            resume = v;
        } else if (star != std::string::npos) {
            // The last % takes one character more and matching resumes behind it. For "abbd" and
            // "a%bd" the % first takes nothing and the d fails on the second b; then it takes the
            // first b, and "bd" fits.
            p = star + 1;
            v = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

} // namespace talvessa::test
