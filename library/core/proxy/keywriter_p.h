#pragma once

#include <string>

namespace qelt::data {
class SecurityDescriptor;
}

// The writing side that document and folder keys share. Proxy is the kind's proxy, Key its
// record. The writer borrows the record and writes one field or one bit at a time, creating the
// lent object, the holder or the descriptor when a setter needs it; a written field is always
// set, also when it holds 0 or the empty text. Nothing is ever cleared. An indexed bit setter
// throws std::out_of_range for an index above 31 before anything is written. The members are
// compiled once for both kinds, in keywriter.cpp.
template <class Proxy, class Key> class KeyWriter : public Proxy
{
public:
    explicit KeyWriter(Key& key)
        : m_key(&key)
    { }

    void setUserId(int id);
    void setUserLastName(const std::string& name);
    void setUserFirstName(const std::string& name);
    void setUserMiddleName(const std::string& name);
    void setDescription(const std::string& description);
    void setProperties(int properties);
    void setProperty(typename Proxy::Property i, bool value);
    // The kind decides whether a date is stored as passed or in the database text form.
    void setCreationDate(const std::string& date);

    void setActive(typename Proxy::Active i, bool value);
    void setActiveOnSunday(bool value) { setActive(Proxy::ActiveSunday, value); }
    void setActiveOnMonday(bool value) { setActive(Proxy::ActiveMonday, value); }
    void setActiveOnTuesday(bool value) { setActive(Proxy::ActiveTuesday, value); }
    void setActiveOnWednesday(bool value) { setActive(Proxy::ActiveWednesday, value); }
    void setActiveOnThursday(bool value) { setActive(Proxy::ActiveThursday, value); }
    void setActiveOnFriday(bool value) { setActive(Proxy::ActiveFriday, value); }
    void setActiveOnSaturday(bool value) { setActive(Proxy::ActiveSaturday, value); }
    void setActiveDuringJanuary(bool value) { setActive(Proxy::ActiveJanuary, value); }
    void setActiveDuringFebruary(bool value) { setActive(Proxy::ActiveFebruary, value); }
    void setActiveDuringMarch(bool value) { setActive(Proxy::ActiveMarch, value); }
    void setActiveDuringApril(bool value) { setActive(Proxy::ActiveApril, value); }
    void setActiveDuringMay(bool value) { setActive(Proxy::ActiveMay, value); }
    void setActiveDuringJune(bool value) { setActive(Proxy::ActiveJune, value); }
    void setActiveDuringJuly(bool value) { setActive(Proxy::ActiveJuly, value); }
    void setActiveDuringAugust(bool value) { setActive(Proxy::ActiveAugust, value); }
    void setActiveDuringSeptember(bool value) { setActive(Proxy::ActiveSeptember, value); }
    void setActiveDuringOctober(bool value) { setActive(Proxy::ActiveOctober, value); }
    void setActiveDuringNovember(bool value) { setActive(Proxy::ActiveNovember, value); }
    void setActiveDuringDecember(bool value) { setActive(Proxy::ActiveDecember, value); }
    void setActiveRegion(const std::string& region);
    void setActiveFrom(const std::string& time);
    void setActiveTo(const std::string& time);
    // A passcode verifier, or the empty text for no passcode.
    void setPassword(const std::string& verifier);
    void setPermission(typename Proxy::Permission i, bool value);
    void setAudit(typename Proxy::Audit i, bool value);
    void setSessionDuration(int seconds);
    // Stored like setCreationDate.
    void setExpirationDate(const std::string& date);

protected:
    // The lent object's id and name; each kind names the setters after what it lends.
    void setObjectId(int id);
    void setObjectName(const std::string& name);
    // The whole expiration action value; each kind names the type it takes.
    void setExpirationActionValue(int action);
    // Replaces the whole borrowed key by a copy of `key`.
    void assign(const Key& key);

    Key& record() { return *m_key; }

private:
    qelt::data::SecurityDescriptor& descriptor();

    Key* m_key;
};
