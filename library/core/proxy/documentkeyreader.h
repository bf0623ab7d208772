#pragma once

#include "documentkeyproxy.h"

#include <string>

namespace qelt::data {
class DocumentKey;
}

// Reads a borrowed document key in the client's units and text forms: ids, the holder's and the
// owner's names, the descriptor's bits, hours, duration and dates, and the display texts of the
// keyrings and key lists. An unset field (or sub-record) reads as the null id, 0, the empty text
// or false. A bit getter throws std::out_of_range for an index above 31 when its word is set.
class DocumentKeyReader : public DocumentKeyProxy
{
public:
    explicit DocumentKeyReader(const qelt::data::DocumentKey& key);
    ~DocumentKeyReader() override;

    operator qelt::data::DocumentKey const&() const;

    int documentId() const;
    int userId() const;
    int ownerId() const;
    std::string userLastName() const;
    std::string userFirstName() const;
    std::string userMiddleName() const;
    std::string ownerLastName() const;
    std::string ownerFirstName() const;
    std::string ownerMiddleName() const;
    std::string description() const;
    std::string documentName() const;
    std::string activeFrom() const;
    std::string activeTo() const;
    std::string activeRegion() const;
    int sessionDuration() const;
    std::string expirationDate() const;
    std::string creationDate() const;
    std::string documentRevision() const;
    std::string password() const;
    int properties() const;

    bool active(DocumentKeyProxy::Active i) const;
    bool activeOnSunday() const;
    bool activeOnMonday() const;
    bool activeOnTuesday() const;
    bool activeOnWednesday() const;
    bool activeOnThursday() const;
    bool activeOnFriday() const;
    bool activeOnSaturday() const;
    bool activeDuringJanuary() const;
    bool activeDuringFebruary() const;
    bool activeDuringMarch() const;
    bool activeDuringApril() const;
    bool activeDuringMay() const;
    bool activeDuringJune() const;
    bool activeDuringJuly() const;
    bool activeDuringAugust() const;
    bool activeDuringSeptember() const;
    bool activeDuringOctober() const;
    bool activeDuringNovember() const;
    bool activeDuringDecember() const;
    // Any weekday bit, any month bit.
    bool activeDuringWeek() const;
    bool activeDuringYear() const;
    bool permission(DocumentKeyProxy::Permission i) const;
    bool property(DocumentKeyProxy::Property i) const;
    bool audit(DocumentKeyProxy::Audit i) const;
    bool expirationAction(DocumentKeyProxy::Action i) const;
    // None of permission bits 0 to 11 is set (also without a descriptor or a permission word).
    bool noPermissions() const;
    // Not switched on, no weekday, no month or no permission; hours and expiry play no part.
    bool inactive() const;
    // A revision is set and it is not the maximum marker (the current revision).
    bool documentRevisionValid() const;

    std::string userDisplayName() const;
    std::string userDisplayNameAlphabetical() const;
    std::string ownerDisplayName() const;
    std::string ownerDisplayNameAlphabetical() const;
    // "09:00 AM - 05:30 PM"; empty when the hours are not restricted.
    std::string activeHoursDisplay() const;
    // "1 minute", "90 minutes", "1 hour", "2 hours"; empty for no limit.
    std::string sessionDurationDisplay() const;
    // The dates on the machine's local clock; empty when unset, invalid or not convertible.
    std::string creationDateDisplay() const;
    std::string expirationDateDisplay() const;
    // The fixed revision on the machine's local clock (RFC form and display form); empty for the
    // current revision.
    std::string documentRevisionDisplay() const;
    std::string documentRevisionToolTip() const;

private:
    const qelt::data::DocumentKey& m_key;
};

// A time of day "hh:mm:ss" in the 12-hour form "%I:%M %p" (13:30:00 gives 01:30 PM). A text
// that does not parse is reported as a broken precondition and gives "not-a-date-time".
std::string GetFormattedTime(const std::string& time);

// Two keys as the reader sees them: document, holder, description, document name, active bits
// 0 to 19, hours and region, duration, expiry, passcode, permission bits 0 to 11 and revision.
// The owner, properties, creation date, audits and expiration action take no part.
bool operator==(const DocumentKeyReader& lhs, const DocumentKeyReader& rhs);
bool operator!=(const DocumentKeyReader& lhs, const DocumentKeyReader& rhs);
