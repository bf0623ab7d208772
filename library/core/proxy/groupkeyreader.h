#pragma once

#include "groupkeyproxy.h"
#include "keyreader_p.h"

#include <string>

namespace qelt::data {
class GroupKey;
}

// Reads a borrowed group key: the lent group, the holder's id and names, the description and the
// creation date, as every key reads them (KeyRecordReader). Nothing of the key's descriptor or
// properties is read. An unset field reads as the null id or the empty text.
class GroupKeyReader : public KeyRecordReader<GroupKeyProxy, qelt::data::GroupKey>
{
public:
    using KeyRecordReader::KeyRecordReader;

    int groupId() const { return objectId(); }
    std::string groupName() const { return objectName(); }
    // The date part of the stored text as "%Y-%m-%d", without any zone conversion; a text whose
    // first three parts are no date is a broken precondition and gives the empty text.
    std::string creationDateDisplay() const;

    friend bool operator==(const GroupKeyReader& lhs, const GroupKeyReader& rhs);
};

// Group, holder, description and group name; the creation date, the properties and the
// descriptor take no part.
bool operator==(const GroupKeyReader& lhs, const GroupKeyReader& rhs);
bool operator!=(const GroupKeyReader& lhs, const GroupKeyReader& rhs);
