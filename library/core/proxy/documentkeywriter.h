#pragma once

#include "documentkeyproxy.h"

#include <string>

namespace qelt::data {
class DocumentKey;
class SecurityDescriptor;
}

class DocumentKeyReader;

// Writes a borrowed document key one field or one bit at a time, creating the document, the
// holder or the descriptor when a setter needs it; a written field is always set, also when it
// holds 0 or the empty text. Nothing is ever cleared. An indexed bit setter throws
// std::out_of_range for an index above 31 before anything is written.
class DocumentKeyWriter : public DocumentKeyProxy
{
public:
    // The initialization value is accepted and ignored: nothing is preset.
    DocumentKeyWriter(qelt::data::DocumentKey& key, DocumentKeyProxy::Initialization initialization);
    ~DocumentKeyWriter() override;

    // Replaces the whole borrowed key by a copy of the reader's key.
    DocumentKeyWriter& operator=(const DocumentKeyReader& reader);

    void setDocumentId(int id);
    // Stores the name in the key's document, as the folder key writer does for its folder.
    void setDocumentName(const std::string& name);
    void setUserId(int id);
    void setUserLastName(const std::string& name);
    void setUserFirstName(const std::string& name);
    void setUserMiddleName(const std::string& name);
    void setDescription(const std::string& description);
    void setProperties(int properties);
    void setProperty(DocumentKeyProxy::Property i, bool value);
    // Stored unchanged: database text, or the maximum marker for the current revision.
    void setDocumentRevision(const std::string& revision);
    // Stored as the database text of the timestamp read from `date`; an invalid text is a
    // broken precondition and stores the empty text.
    void setCreationDate(const std::string& date);

    void setActive(DocumentKeyProxy::Active i, bool value);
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
    void setActiveRegion(const std::string& region);
    void setActiveFrom(const std::string& time);
    void setActiveTo(const std::string& time);
    // A passcode verifier, or the empty text for no passcode.
    void setPassword(const std::string& verifier);
    void setPermission(DocumentKeyProxy::Permission i, bool value);
    void setAudit(DocumentKeyProxy::Audit i, bool value);
    void setSessionDuration(int seconds);
    // Normalised like setCreationDate.
    void setExpirationDate(const std::string& date);
    void setExpirationAction(DocumentKeyProxy::Action action);

private:
    qelt::data::SecurityDescriptor& descriptor();

    qelt::data::DocumentKey& m_key;
};
