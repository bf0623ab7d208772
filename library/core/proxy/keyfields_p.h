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
// and the lent object's fields after the object (document_id, folder_id, ...); each kind maps
// those names onto the ones above.
template <> struct KeyFields<qelt::data::DocumentKey>
{
    using Key = qelt::data::DocumentKey;

    static bool hasObjectId(const Key& k)
    {
        return k.has_document_key_document() && k.document_key_document().has_document_id();
    }
    static int objectId(const Key& k) { return k.document_key_document().document_id(); }
    static std::string objectName(const Key& k) { return k.document_key_document().document_name(); }
    static void setObjectId(Key& k, int id) { k.mutable_document_key_document()->set_document_id(id); }
    static void setObjectName(Key& k, const std::string& name)
    {
        k.mutable_document_key_document()->set_document_name(name);
    }
    static bool hasHolder(const Key& k) { return k.has_document_key_user(); }
    static const qelt::data::User& holder(const Key& k) { return k.document_key_user(); }
    static qelt::data::User& mutableHolder(Key& k) { return *k.mutable_document_key_user(); }
    static std::string description(const Key& k) { return k.document_key_description(); }
    static void setDescription(Key& k, const std::string& text) { k.set_document_key_description(text); }
    static bool hasProperties(const Key& k) { return k.has_document_key_properties(); }
    static int properties(const Key& k) { return k.document_key_properties(); }
    static void setProperties(Key& k, int word) { k.set_document_key_properties(word); }
    static std::string creationDate(const Key& k) { return k.document_key_creation_date(); }
    static void setCreationDate(Key& k, const std::string& text) { k.set_document_key_creation_date(text); }
    static bool hasDescriptor(const Key& k) { return k.has_document_key_security_descriptor(); }
    static const qelt::data::SecurityDescriptor& descriptor(const Key& k)
    {
        return k.document_key_security_descriptor();
    }
    static qelt::data::SecurityDescriptor& mutableDescriptor(Key& k)
    {
        return *k.mutable_document_key_security_descriptor();
    }
};

template <> struct KeyFields<qelt::data::FolderKey>
{
    using Key = qelt::data::FolderKey;

    static bool hasObjectId(const Key& k)
    {
        return k.has_folder_key_folder() && k.folder_key_folder().has_folder_id();
    }
    static int objectId(const Key& k) { return k.folder_key_folder().folder_id(); }
    static std::string objectName(const Key& k) { return k.folder_key_folder().folder_name(); }
    static void setObjectId(Key& k, int id) { k.mutable_folder_key_folder()->set_folder_id(id); }
    static void setObjectName(Key& k, const std::string& name)
    {
        k.mutable_folder_key_folder()->set_folder_name(name);
    }
    static bool hasHolder(const Key& k) { return k.has_folder_key_user(); }
    static const qelt::data::User& holder(const Key& k) { return k.folder_key_user(); }
    static qelt::data::User& mutableHolder(Key& k) { return *k.mutable_folder_key_user(); }
    static std::string description(const Key& k) { return k.folder_key_description(); }
    static void setDescription(Key& k, const std::string& text) { k.set_folder_key_description(text); }
    static bool hasProperties(const Key& k) { return k.has_folder_key_properties(); }
    static int properties(const Key& k) { return k.folder_key_properties(); }
    static void setProperties(Key& k, int word) { k.set_folder_key_properties(word); }
    static std::string creationDate(const Key& k) { return k.folder_key_creation_date(); }
    static void setCreationDate(Key& k, const std::string& text) { k.set_folder_key_creation_date(text); }
    static bool hasDescriptor(const Key& k) { return k.has_folder_key_security_descriptor(); }
    static const qelt::data::SecurityDescriptor& descriptor(const Key& k)
    {
        return k.folder_key_security_descriptor();
    }
    static qelt::data::SecurityDescriptor& mutableDescriptor(Key& k)
    {
        return *k.mutable_folder_key_security_descriptor();
    }
};

template <> struct KeyFields<qelt::data::GroupKey>
{
    using Key = qelt::data::GroupKey;

    static bool hasObjectId(const Key& k)
    {
        return k.has_group_key_group() && k.group_key_group().has_group_id();
    }
    static int objectId(const Key& k) { return k.group_key_group().group_id(); }
    static std::string objectName(const Key& k) { return k.group_key_group().group_name(); }
    static void setObjectId(Key& k, int id) { k.mutable_group_key_group()->set_group_id(id); }
    static void setObjectName(Key& k, const std::string& name)
    {
        k.mutable_group_key_group()->set_group_name(name);
    }
    static bool hasHolder(const Key& k) { return k.has_group_key_user(); }
    static const qelt::data::User& holder(const Key& k) { return k.group_key_user(); }
    static qelt::data::User& mutableHolder(Key& k) { return *k.mutable_group_key_user(); }
    static std::string description(const Key& k) { return k.group_key_description(); }
    static void setDescription(Key& k, const std::string& text) { k.set_group_key_description(text); }
    static bool hasProperties(const Key& k) { return k.has_group_key_properties(); }
    static int properties(const Key& k) { return k.group_key_properties(); }
    static void setProperties(Key& k, int word) { k.set_group_key_properties(word); }
    static std::string creationDate(const Key& k) { return k.group_key_creation_date(); }
    static void setCreationDate(Key& k, const std::string& text) { k.set_group_key_creation_date(text); }
    static bool hasDescriptor(const Key& k) { return k.has_group_key_security_descriptor(); }
    static const qelt::data::SecurityDescriptor& descriptor(const Key& k)
    {
        return k.group_key_security_descriptor();
    }
    static qelt::data::SecurityDescriptor& mutableDescriptor(Key& k)
    {
        return *k.mutable_group_key_security_descriptor();
    }
};

template <> struct KeyOwnerFields<qelt::data::DocumentKey>
{
    using Key = qelt::data::DocumentKey;

    static bool hasOwner(const Key& k) { return k.has_document_key_owner(); }
    static const qelt::data::User& owner(const Key& k) { return k.document_key_owner(); }
};

template <> struct KeyOwnerFields<qelt::data::FolderKey>
{
    using Key = qelt::data::FolderKey;

    static bool hasOwner(const Key& k) { return k.has_folder_key_owner(); }
    static const qelt::data::User& owner(const Key& k) { return k.folder_key_owner(); }
};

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
