#pragma once

#include "folderkeyproxy.h"

#include <string>

namespace qelt::data {
class FolderKey;
class SecurityDescriptor;
}

class FolderKeyReader;

// Writes a borrowed folder key one field or one bit at a time, the twin of DocumentKeyWriter:
// absent sub-records are created on the way, nothing is ever cleared, and a bit setter throws
// std::out_of_range for an index above 31 before anything is written. Dates are stored exactly
// as passed (callers pass the database text form).
class FolderKeyWriter : public FolderKeyProxy
{
public:
    explicit FolderKeyWriter(qelt::data::FolderKey& key);
    ~FolderKeyWriter() override;

    // Replaces the whole borrowed key by a copy of the reader's key.
    FolderKeyWriter& operator=(const FolderKeyReader& reader);

    void setFolderId(int id);
    void setFolderName(const std::string& name);
    void setUserId(int id);
    void setUserLastName(const std::string& name);
    void setUserFirstName(const std::string& name);
    void setUserMiddleName(const std::string& name);
    void setDescription(const std::string& description);
    void setProperties(int properties);
    void setProperty(FolderKeyProxy::Property i, bool value);
    void setCreationDate(const std::string& date);

    void setActive(FolderKeyProxy::Active i, bool value);
    // Switches the key on or off (bit 0), keeping the month and weekday bits.
    void setActive(bool value);
    void setActiveOnSunday(bool value);
    void setActiveOnMonday(bool value);
    void setActiveOnTuesday(bool value);
    void setActiveOnWednesday(bool value);
    void setActiveOnThursday(bool value);
    void setActiveOnFriday(bool value);
    void setActiveOnSaturday(bool value);
    void setActiveDuringJanuary(bool value);
    void setActiveDuringFebruary(bool value);
    void setActiveDuringMarch(bool value);
    void setActiveDuringApril(bool value);
    void setActiveDuringMay(bool value);
    void setActiveDuringJune(bool value);
    void setActiveDuringJuly(bool value);
    void setActiveDuringAugust(bool value);
    void setActiveDuringSeptember(bool value);
    void setActiveDuringOctober(bool value);
    void setActiveDuringNovember(bool value);
    void setActiveDuringDecember(bool value);
    void setActiveFrom(const std::string& time);
    void setActiveTo(const std::string& time);
    void setActiveRegion(const std::string& region);
    // A passcode verifier, or the empty text for no passcode.
    void setPassword(const std::string& verifier);
    void setPermission(FolderKeyProxy::Permission i, bool value);
    void setAudit(FolderKeyProxy::Audit i, bool value);
    void setSessionDuration(int seconds);
    void setExpirationDate(const std::string& date);
    void setExpirationAction(FolderKeyProxy::ExpirationAction action);

private:
    qelt::data::SecurityDescriptor& descriptor();

    qelt::data::FolderKey* m_key;
};
