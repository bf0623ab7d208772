/*
 * Turns the raw values of a record into bit answers and display texts. The free functions work on
 * plain words and strings; KeyDescriptor adds the presence rule, by which a word counts only when
 * both the descriptor and that field are present. Nothing here changes a record: WithBit() returns
 * a new word, which its caller has to store.
 */
#include "recordproxy_p.h"

#include "documentkeyreader.h"

#include "database/lib/dbtimestamp.h"

#include "securitydescriptor3.pb.h"

#include <boost/format.hpp>

#include <stdexcept>

namespace {

// Bits 1 to 12, one for each month; bit 0, the on/off switch, stays outside the mask.
const int MonthMask = 0x1FFE;
// Bits 13 to 19, the seven weekdays from Sunday on.
const int WeekdayMask = 0xFE000;

} // namespace

namespace recordproxy {

// Presence is tested before the range, so an absent word answers false even for index 40. In the
// word 5 (binary 101) bit 2 is set and bit 1 is not.
bool TestBit(bool present, int word, int index)
{
    if (!present)
        return false;
    if (index < 0 || index > 31)
        throw std::out_of_range("bitset test argument out of range");
    return (static_cast<unsigned int>(word) >> index) & 1U;
}

void CheckBitIndex(int index)
{
    if (index < 0 || index > 31)
        throw std::out_of_range("bitset set argument out of range");
}

// Works on unsigned values because bit 31 does not fit a positive int. From the word 5, setting
// bit 1 gives 7 and clearing bit 0 gives 4.
int WithBit(int word, int index, bool value)
{
    CheckBitIndex(index);
    const unsigned int mask = 1U << index;
    const unsigned int bits = static_cast<unsigned int>(word);
    return static_cast<int>(value ? (bits | mask) : (bits & ~mask));
}

bool AnyBit(bool present, int word, int mask)
{
    return present && (word & mask) != 0;
}

std::string DisplayName(const std::string& last, const std::string& first, const std::string& middle)
{
    if (last.empty() || first.empty())
        return std::string();
    if (!middle.empty())
        return (boost::format("%1% %2% %3%") % first % middle % last).str();
    return (boost::format("%1% %2%") % first % last).str();
}

std::string DisplayNameAlphabetical(
    const std::string& last, const std::string& first, const std::string& middle)
{
    if (last.empty() || first.empty())
        return std::string();
    if (!middle.empty())
        return (boost::format("%1%, %2% %3%") % last % first % middle).str();
    return (boost::format("%1%, %2%") % last % first).str();
}

// Equal ends give no text, as with the 00:00:00 pair that SecurityDescriptorWriter writes.
std::string ActiveHoursDisplay(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty() || from == to)
        return std::string();
    return (boost::format("%1% - %2%") % GetFormattedTime(from) % GetFormattedTime(to)).str();
}

// Whole hours are told in hours, other durations in minutes rounded down: 3600 gives "1 hour",
// 5400 "90 minutes", 90 "1 minute" and 59 "0 minutes".
std::string SessionDurationDisplay(bool present, int seconds)
{
    if (!present || seconds <= 0)
        return std::string();
    if (seconds % 3600 == 0) {
        const int hours = seconds / 3600;
        return (boost::format(seconds < 7200 ? "%1% hour" : "%1% hours") % hours).str();
    }
    const int minutes = seconds / 60;
    return (boost::format(seconds >= 60 && seconds < 120 ? "%1% minute" : "%1% minutes") % minutes).str();
}

std::string LocalDisplayString(const std::string& text)
{
    return DbTimestamp(text).toLocalStringOrEmpty(DbTimestamp::DisplayForm, nullptr);
}

std::string LocalRfcString(const std::string& text)
{
    return DbTimestamp(text).toLocalStringOrEmpty(DbTimestamp::RfcForm, nullptr);
}

// Keeps a reference, not a copy, so the descriptor must outlive this object.
KeyDescriptor::KeyDescriptor(bool present, const qelt::data::SecurityDescriptor& descriptor)
    : m_present(present)
    , m_descriptor(descriptor)
{ }

bool KeyDescriptor::active(int index) const
{
    return TestBit(m_present && m_descriptor.has_active(), m_descriptor.active(), index);
}

bool KeyDescriptor::activeDuringWeek() const
{
    return AnyBit(m_present && m_descriptor.has_active(), m_descriptor.active(), WeekdayMask);
}

bool KeyDescriptor::activeDuringYear() const
{
    return AnyBit(m_present && m_descriptor.has_active(), m_descriptor.active(), MonthMask);
}

bool KeyDescriptor::permission(int index) const
{
    return TestBit(m_present && m_descriptor.has_permissions(), m_descriptor.permissions(), index);
}

bool KeyDescriptor::audit(int index) const
{
    return TestBit(m_present && m_descriptor.has_audits(), m_descriptor.audits(), index);
}

bool KeyDescriptor::expirationAction(int index) const
{
    return TestBit(
        m_present && m_descriptor.has_expiration_action(), m_descriptor.expiration_action(), index);
}

// Negates AnyBit(), so an absent descriptor or an unset word answers true.
bool KeyDescriptor::noPermissions(int mask) const
{
    return !AnyBit(m_present && m_descriptor.has_permissions(), m_descriptor.permissions(), mask);
}

// Permissions count only when the switch, a weekday and a month are set as well. The active word
// 0xFFFF passes those tests (0xE000 and 0x1FFE remain under the masks), so the permissions then
// decide.
bool KeyDescriptor::inactive(int mask) const
{
    if (!m_present)
        return true;
    if (!m_descriptor.has_active() || (m_descriptor.active() & 1) == 0)
        return true;
    if ((m_descriptor.active() & WeekdayMask) == 0 || (m_descriptor.active() & MonthMask) == 0)
        return true;
    return !m_descriptor.has_permissions() || (m_descriptor.permissions() & mask) == 0;
}

std::string KeyDescriptor::sessionDurationDisplay() const
{
    return SessionDurationDisplay(
        m_present && m_descriptor.has_session_duration(), m_descriptor.session_duration());
}

} // namespace recordproxy
