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
//
// A word of flags (a key's active word of months, weekdays and the enabled bit, a permission
// word, a properties word) packs several choices of which the user toggled only some: sent as
// edited, it would write back every other bit as listed. Given the record as the server holds
// it now, changedFields() sends such a word as the server's word with only the user's bits
// changed.

#include <google/protobuf/message.h>

namespace recordchanges {

// Sets in changes (of the same type as the records, and empty) the fields of edited that differ
// from stored. With current, a word of flags that differs is taken from current with the bits in
// which edited differs from stored set as in edited.
void collect(const google::protobuf::Message& stored, const google::protobuf::Message& edited,
    const google::protobuf::Message* current, google::protobuf::Message* changes);

// The bits in which edited differs from stored, set as in edited, over the word current.
constexpr int overWord(int current, int stored, int edited)
{
    const int toggled = stored ^ edited;
    return (current & ~toggled) | (edited & toggled);
}

template <typename Record> Record changedFields(const Record& stored, const Record& edited)
{
    Record changes;
    collect(stored, edited, nullptr, &changes);
    return changes;
}

template <typename Record>
Record changedFields(const Record& stored, const Record& edited, const Record& current)
{
    Record changes;
    collect(stored, edited, &current, &changes);
    return changes;
}

} // namespace recordchanges
