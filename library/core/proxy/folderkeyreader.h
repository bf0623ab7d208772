#pragma once

#include "folderkeyproxy.h"

#include <string>

namespace qelt::data {
class FolderKey;
}

// Reads a borrowed folder key, the twin of DocumentKeyReader over a folder: the same accessors,
// unset rules, display names and texts, without revisions. A folder key counts permission bits
// 0 to 6, and shows its expiration date in the RFC form (no fraction of a second).
class FolderKeyReader : public FolderKeyProxy
{
public:
    explicit FolderKeyReader(const qelt::data::FolderKey& key);
    ~FolderKeyReader() override;

    operator qelt::data::FolderKey const&() const;

    int folderId() const;
    std::string folderName() const;
    int userId() const;
    std::string userLastName() const;
    std::string userFirstName() const;
    std::string userMiddleName() const;
    std::string userDisplayName() const;
    std::string userDisplayNameAlphabetical() const;
    int ownerId() const;
    std::string ownerLastName() const;
    std::string ownerFirstName() const;
    std::string ownerMiddleName() const;
    std::string ownerDisplayName() const;
    std::string ownerDisplayNameAlphabetical() const;
    std::string description() const;
    int properties() const;
    bool property(FolderKeyProxy::Property i) const;
    std::string creationDate() const;
    std::string creationDateDisplay() const;

    bool active(FolderKeyProxy::Active i) const;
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
    bool activeDuringWeek() const;
    bool activeDuringYear() const;
    std::string activeFrom() const;
    std::string activeTo() const;
    std::string activeRegion() const;
    std::string activeHoursDisplay() const;
    int sessionDuration() const;
    std::string sessionDurationDisplay() const;
    std::string expirationDate() const;
    // "%Y-%m-%d %H:%M:%S" on the machine's local clock; an invalid stored text is a broken
    // precondition and gives the empty text.
    std::string expirationDateDisplay() const;
    std::string password() const;
    bool permission(FolderKeyProxy::Permission i) const;
    bool audit(FolderKeyProxy::Audit i) const;
    bool expirationAction(FolderKeyProxy::Action i) const;
    // None of permission bits 0 to 6 is set (also without a descriptor or a permission word).
    bool noPermissions() const;
    // Not switched on, no weekday, no month or none of permission bits 0 to 6.
    bool inactive() const;

private:
    const qelt::data::FolderKey* m_key;
};

// Two keys as the reader sees them: folder, holder, description, folder name, active bits 0 to
// 19, hours and region, duration, expiry, passcode and permission bits 0 to 6.
bool operator==(const FolderKeyReader& lhs, const FolderKeyReader& rhs);
bool operator!=(const FolderKeyReader& lhs, const FolderKeyReader& rhs);
