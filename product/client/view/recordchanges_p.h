#pragma once

// What the user changed in a record, for an update request that carries only that. Private to
// the client's view library.
//
// A window keeps the record it listed and the record as the user edited it; an update built
// from the edited record whole would write back every field of the listing, undoing what another
// session changed since. changedFields() keeps only the fields in which the two differ: a field
// set in one and not in the other, or set to another value, or a repeated field with other
// elements; a sub-record present in both (a security descriptor, an embedded document) is
// compared field by field, and is left out when nothing in it changed. The caller adds the ids
// that name the row.

#include <google/protobuf/message.h>

namespace recordchanges {

// Sets in changes (of the same type as the two records, and empty) the fields of edited that
// differ from stored.
void collect(const google::protobuf::Message& stored, const google::protobuf::Message& edited,
    google::protobuf::Message* changes);

template <typename Record> Record changedFields(const Record& stored, const Record& edited)
{
    Record changes;
    collect(stored, edited, &changes);
    return changes;
}

} // namespace recordchanges
