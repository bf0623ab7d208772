#pragma once

#include <string>

// The reading side that every key shares: the lent object, the holder, the description and the
// creation date. Proxy is the kind's proxy (the root of its reader and writer), Key its record.
// The reader borrows the record; an unset field or sub-record reads as the null id or the empty
// text. The members are compiled once for every kind, in keyreader.cpp.
template <class Proxy, class Key> class KeyRecordReader : public Proxy
{
public:
    using Record = Key;

    explicit KeyRecordReader(const Key& key)
        : m_key(&key)
    { }

    operator Key const&() const { return *m_key; }

    int userId() const;
    std::string userLastName() const;
    std::string userFirstName() const;
    std::string userMiddleName() const;
    std::string userDisplayName() const;
    std::string userDisplayNameAlphabetical() const;
    std::string description() const;
    std::string creationDate() const;

protected:
    // The lent object's id and name; each kind names them after what it lends.
    int objectId() const;
    std::string objectName() const;

    // The lent object, the holder (id, names and display names), the description and the
    // object's name agree.
    bool sameRecord(const KeyRecordReader& other) const;

    const Key& record() const { return *m_key; }

private:
    const Key* m_key;
};

// The reading side that document and folder keys share on top of KeyRecordReader: the owner,
// the properties word and the whole descriptor, with their display texts. A bit getter throws
// std::out_of_range for an index above 31 when its word is set.
template <class Proxy, class Key> class KeyReader : public KeyRecordReader<Proxy, Key>
{
public:
    explicit KeyReader(const Key& key)
        : KeyRecordReader<Proxy, Key>(key)
    { }

    int ownerId() const;
    std::string ownerLastName() const;
    std::string ownerFirstName() const;
    std::string ownerMiddleName() const;
    std::string ownerDisplayName() const;
    std::string ownerDisplayNameAlphabetical() const;
    int properties() const;
    bool property(typename Proxy::Property i) const;
    // The creation date on the machine's local clock; empty when unset, invalid or not
    // convertible.
    std::string creationDateDisplay() const;

    bool active(typename Proxy::Active i) const;
    bool activeOnSunday() const { return active(Proxy::ActiveSunday); }
    bool activeOnMonday() const { return active(Proxy::ActiveMonday); }
    bool activeOnTuesday() const { return active(Proxy::ActiveTuesday); }
    bool activeOnWednesday() const { return active(Proxy::ActiveWednesday); }
    bool activeOnThursday() const { return active(Proxy::ActiveThursday); }
    bool activeOnFriday() const { return active(Proxy::ActiveFriday); }
    bool activeOnSaturday() const { return active(Proxy::ActiveSaturday); }
    bool activeDuringJanuary() const { return active(Proxy::ActiveJanuary); }
    bool activeDuringFebruary() const { return active(Proxy::ActiveFebruary); }
    bool activeDuringMarch() const { return active(Proxy::ActiveMarch); }
    bool activeDuringApril() const { return active(Proxy::ActiveApril); }
    bool activeDuringMay() const { return active(Proxy::ActiveMay); }
    bool activeDuringJune() const { return active(Proxy::ActiveJune); }
    bool activeDuringJuly() const { return active(Proxy::ActiveJuly); }
    bool activeDuringAugust() const { return active(Proxy::ActiveAugust); }
    bool activeDuringSeptember() const { return active(Proxy::ActiveSeptember); }
    bool activeDuringOctober() const { return active(Proxy::ActiveOctober); }
    bool activeDuringNovember() const { return active(Proxy::ActiveNovember); }
    bool activeDuringDecember() const { return active(Proxy::ActiveDecember); }
    // Any weekday bit, any month bit.
    bool activeDuringWeek() const;
    bool activeDuringYear() const;
    std::string activeFrom() const;
    std::string activeTo() const;
    std::string activeRegion() const;
    // "09:00 AM - 05:30 PM"; empty when the hours are not restricted.
    std::string activeHoursDisplay() const;
    int sessionDuration() const;
    // "1 minute", "90 minutes", "1 hour", "2 hours"; empty for no limit.
    std::string sessionDurationDisplay() const;
    std::string expirationDate() const;
    // The expiration date on the key's clock, in the kind's form: its region's (UTC for a region
    // the time-zone database does not hold), or the machine's for a key without one. An invalid
    // stored text is a broken precondition and gives the empty text.
    std::string expirationDateDisplay() const;
    std::string password() const;
    bool permission(typename Proxy::Permission i) const;
    bool audit(typename Proxy::Audit i) const;
    bool expirationAction(typename Proxy::Action i) const;
    // None of the permission bits the kind counts is set (also without a descriptor or a
    // permission word).
    bool noPermissions() const;
    // Not switched on, no weekday, no month or none of the permission bits the kind counts;
    // hours and expiry play no part.
    bool inactive() const;

protected:
    // sameRecord, then the descriptor: active bits 0 to 19, hours and region, duration, expiry,
    // passcode and the permission bits the kind counts. The owner, the properties, the creation
    // date, the audits and the expiration action take no part.
    bool sameKey(const KeyReader& other) const;
};
