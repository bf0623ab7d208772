#pragma once

#include <string>

namespace qelt::data {
class SecurityDescriptor;
}

// Helpers shared by the record readers and writers: words read as sets of 32 bits, the user
// display names and the texts of the key readers.
namespace recordproxy {

// Bit `index` of a word read as a set of 32 bits. An absent word answers false whatever the
// index; a present one throws std::out_of_range for an index above 31.
bool TestBit(bool present, int word, int index);

// Throws std::out_of_range for an index above 31, before a setter writes anything.
void CheckBitIndex(int index);

// The word with bit `index` set or cleared; throws std::out_of_range for an index above 31.
int WithBit(int word, int index, bool value);

// True when any bit of `mask` is set in a present word.
bool AnyBit(bool present, int word, int mask);

// "first middle last" or "first last"; empty unless both the first and the last name are
// non-empty.
std::string DisplayName(const std::string& last, const std::string& first, const std::string& middle);

// "last, first middle" or "last, first"; empty unless both names are non-empty.
std::string DisplayNameAlphabetical(
    const std::string& last, const std::string& first, const std::string& middle);

// "from - to" in the 12-hour form when both ends are non-empty and differ, else empty.
std::string ActiveHoursDisplay(const std::string& from, const std::string& to);

// "n minute(s)" or "n hour(s)" for a positive duration in seconds, else empty.
std::string SessionDurationDisplay(bool present, int seconds);

// Local forms of a stored timestamp text on the machine's clock; the empty string for an
// invalid text and wherever the conversion cannot be made (instants before 1970).
std::string LocalDisplayString(const std::string& text);
std::string LocalRfcString(const std::string& text);

// The bits and texts a key reader takes from its key's descriptor. An absent descriptor and an
// unset word read as no bits at all; a bit test of a present word throws std::out_of_range for
// an index above 31.
class KeyDescriptor
{
public:
    KeyDescriptor(bool present, const qelt::data::SecurityDescriptor& descriptor);

    bool active(int index) const;
    // Any weekday bit, any month bit.
    bool activeDuringWeek() const;
    bool activeDuringYear() const;
    bool permission(int index) const;
    bool audit(int index) const;
    bool expirationAction(int index) const;
    // None of the permission bits in `mask` is set.
    bool noPermissions(int mask) const;
    // Not switched on, no weekday, no month or none of the permission bits in `mask`.
    bool inactive(int mask) const;
    std::string sessionDurationDisplay() const;

private:
    bool m_present;
    const qelt::data::SecurityDescriptor& m_descriptor;
};

} // namespace recordproxy
