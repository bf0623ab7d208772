#pragma once

#include <string>

namespace qelt::data {
class User;
}

// Reads a borrowed user record: ids, names, description, properties, creation date, two display
// names and a validity test. Unlike the key and message readers, its display names test whether a
// name field is present, not whether it is empty.
class UserReader
{
public:
    explicit UserReader(const qelt::data::User& user);

    operator qelt::data::User const&() const;

    int id() const;
    int groupId() const;
    std::string userName() const;
    std::string lastName() const;
    std::string firstName() const;
    std::string middleName() const;
    std::string description() const;
    int properties() const;
    // The ISO basic form of the UTC time; empty when unset or invalid.
    std::string creationDate() const;
    // The UTC display form; empty when unset or invalid.
    std::string creationDateDisplay() const;
    // "first middle last" when the middle name is present, else "first last"; empty unless the
    // first and the last name are present.
    std::string displayName() const;
    // "last, first middle" or "last, first", by the same rules.
    std::string displayNameAlphabetical() const;
    // Both ids present and not null, last and first name non-empty.
    bool isValid() const;

private:
    const qelt::data::User* m_user;
};
