#pragma once

#include "groupkeyproxy.h"

#include <string>

namespace qelt::data {
class GroupKey;
}

// Reads a borrowed group key: the lent group, the holder's id and names, the description and the
// creation date. Nothing of the key's descriptor or properties is read. An unset field reads as
// the null id or the empty text.
class GroupKeyReader : public GroupKeyProxy
{
public:
    explicit GroupKeyReader(const qelt::data::GroupKey& key);
    ~GroupKeyReader() override;

    operator qelt::data::GroupKey const&() const;

    int groupId() const;
    std::string groupName() const;
    int userId() const;
    std::string userLastName() const;
    std::string userFirstName() const;
    std::string userMiddleName() const;
    std::string userDisplayName() const;
    std::string userDisplayNameAlphabetical() const;
    std::string description() const;
    std::string creationDate() const;
    // The date part of the stored text as "%Y-%m-%d", without any zone conversion; a text whose
    // first three parts are no date is a broken precondition and gives the empty text.
    std::string creationDateDisplay() const;

private:
    const qelt::data::GroupKey* m_key;
};

// Group, holder, description and group name; the creation date, the properties and the
// descriptor take no part.
bool operator==(const GroupKeyReader& lhs, const GroupKeyReader& rhs);
bool operator!=(const GroupKeyReader& lhs, const GroupKeyReader& rhs);
