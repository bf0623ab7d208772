#pragma once

// The fields of the key records as the shared key readers and writers see them, and the few
// points where the kinds of key differ. Private to the key proxies' sources.

#include "database/lib/dbtimestamp.h"

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"
#include "groupkey3.pb.h"

#include <string>

// The fields every key record has, by what they hold. KeyFields<Key> is defined for each key
// record below.
template <class Key> struct KeyFields;

// The owner who lent the key; group keys have none.
template <class Key> struct KeyOwnerFields;

// Where the kinds of key differ in what the shared code does with the same fields.
template <class Key> struct KeyKind;

// The key records name their fields after their kind (document_key_user, folder_key_user, ...)
// and the lent object's fields after the object (document_id, folder_id, ...). This maps those
// names onto the ones above once for every kind, so no kind spells its accessors out again.
#define TALVESSA_KEY_FIELDS(Key, key, object)                                                                \
    template <> struct KeyFields<Key>                                                                        \
    {                                                                                                        \
        static bool hasObjectId(const Key& k)                                                                \
        {                                                                                                    \
            return k.has_##key##_##object() && k.key##_##object().has_##object##_id();                       \
        }                                                                                                    \
        static int objectId(const Key& k) { return k.key##_##object().object##_id(); }                       \
        static std::string objectName(const Key& k) { return k.key##_##object().object##_name(); }           \
        static void setObjectId(Key& k, int id) { k.mutable_##key##_##object()->set_##object##_id(id); }     \
        static void setObjectName(Key& k, const std::string& name)                                           \
        {                                                                                                    \
            k.mutable_##key##_##object()->set_##object##_name(name);                                         \
        }                                                                                                    \
        static bool hasHolder(const Key& k) { return k.has_##key##_user(); }                                 \
        static const qelt::data::User& holder(const Key& k) { return k.key##_user(); }                       \
        static qelt::data::User& mutableHolder(Key& k) { return *k.mutable_##key##_user(); }                 \
        static std::string description(const Key& k) { return k.key##_description(); }                       \
        static void setDescription(Key& k, const std::string& text) { k.set_##key##_description(text); }     \
        static bool hasProperties(const Key& k) { return k.has_##key##_properties(); }                       \
        static int properties(const Key& k) { return k.key##_properties(); }                                 \
        static void setProperties(Key& k, int word) { k.set_##key##_properties(word); }                      \
        static std::string creationDate(const Key& k) { return k.key##_creation_date(); }                    \
        static void setCreationDate(Key& k, const std::string& text) { k.set_##key##_creation_date(text); }  \
        static bool hasDescriptor(const Key& k) { return k.has_##key##_security_descriptor(); }              \
        static const qelt::data::SecurityDescriptor& descriptor(const Key& k)                                \
        {                                                                                                    \
            return k.key##_security_descriptor();                                                            \
        }                                                                                                    \
        static qelt::data::SecurityDescriptor& mutableDescriptor(Key& k)                                     \
        {                                                                                                    \
            return *k.mutable_##key##_security_descriptor();                                                 \
        }                                                                                                    \
    }

#define TALVESSA_KEY_OWNER_FIELDS(Key, key)                                                                  \
    template <> struct KeyOwnerFields<Key>                                                                   \
    {                                                                                                        \
        static bool hasOwner(const Key& k) { return k.has_##key##_owner(); }                                 \
        static const qelt::data::User& owner(const Key& k) { return k.key##_owner(); }                       \
    }

TALVESSA_KEY_FIELDS(qelt::data::DocumentKey, document_key, document);
TALVESSA_KEY_FIELDS(qelt::data::FolderKey, folder_key, folder);
TALVESSA_KEY_FIELDS(qelt::data::GroupKey, group_key, group);
TALVESSA_KEY_OWNER_FIELDS(qelt::data::DocumentKey, document_key);
TALVESSA_KEY_OWNER_FIELDS(qelt::data::FolderKey, folder_key);

#undef TALVESSA_KEY_FIELDS
#undef TALVESSA_KEY_OWNER_FIELDS

template <> struct KeyKind<qelt::data::DocumentKey>
{
    // A document key counts permission bits 0 to 11: every permission it names.
    static constexpr int PermissionMask = 0xFFF;
    // Its expiration date is shown like its other dates, with any fraction of a second.
    static constexpr DbTimestamp::TextForm ExpirationDateForm = DbTimestamp::DisplayForm;
    // Its writer stores a date as the database text of the timestamp it names, whatever form the
    // caller passed.
    static constexpr bool NormalisesDates = true;
};

template <> struct KeyKind<qelt::data::FolderKey>
{
    // A folder key counts permission bits 0 to 6 (it names only 0 and 6); bit 7 and above mean
    // nothing to it.
    static constexpr int PermissionMask = 0x7F;
    // Its expiration date is shown to the second.
    static constexpr DbTimestamp::TextForm ExpirationDateForm = DbTimestamp::RfcForm;
    // Its callers pass dates in the database text form already; the writer stores them as passed.
    static constexpr bool NormalisesDates = false;
};
