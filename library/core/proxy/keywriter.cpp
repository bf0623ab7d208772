/*
 * Turns setter calls into writes on the borrowed key record, with one body serving both document
 * and folder keys. KeyFields<Key> finds the field, holder or descriptor of the kind at hand, and
 * KeyKind<Key> decides how dates are stored. Plain setters store their argument as given, while
 * bit setters read the current word, change one bit through recordproxy::WithBit and store the
 * whole word back. The access conditions share one descriptor, fetched through descriptor() at
 * each write.
 */
#include "keywriter_p.h"

#include "documentkeyproxy.h"
#include "folderkeyproxy.h"
#include "keyfields_p.h"
#include "recordproxy_p.h"

#include "database/lib/dbtimestamp.h"
#include "database/lib/qeltassert.h"

namespace {

// The text a writer of this kind of key stores for `date`: for a kind that normalises its
// dates, the database text of the timestamp it names (the empty text for an invalid one); for
// the others, the text as passed.
template <class Key> std::string StoredDate(const std::string& date)
{
    // The choice is made at compile time, so a kind that keeps its dates as passed never parses
    // them and an unreadable text reaches the record unchanged.
    if constexpr (!KeyKind<Key>::NormalisesDates) {
        return date;
    } else {
        const DbTimestamp dbTimestamp(date);
        QELT_ASSERT(dbTimestamp.isValid());
        return dbTimestamp.toDbString();
    }
}

} // namespace

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setObjectId(int id)
{
    KeyFields<Key>::setObjectId(*m_key, id);
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setObjectName(const std::string& name)
{
    KeyFields<Key>::setObjectName(*m_key, name);
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setUserId(int id)
{
    KeyFields<Key>::mutableHolder(*m_key).set_user_id(id);
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setUserLastName(const std::string& name)
{
    KeyFields<Key>::mutableHolder(*m_key).set_user_last_name(name);
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setUserFirstName(const std::string& name)
{
    KeyFields<Key>::mutableHolder(*m_key).set_user_first_name(name);
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setUserMiddleName(const std::string& name)
{
    KeyFields<Key>::mutableHolder(*m_key).set_user_middle_name(name);
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setDescription(const std::string& description)
{
    KeyFields<Key>::setDescription(*m_key, description);
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setProperties(int properties)
{
    KeyFields<Key>::setProperties(*m_key, properties);
}

// The new word is computed before the record is written, so an index that throws leaves the old
// properties in place. With properties 5, setting bit 1 stores 7 and clearing bit 0 stores 4.
template <class Proxy, class Key>
void KeyWriter<Proxy, Key>::setProperty(typename Proxy::Property i, bool value)
{
    KeyFields<Key>::setProperties(*m_key, recordproxy::WithBit(KeyFields<Key>::properties(*m_key), i, value));
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setCreationDate(const std::string& date)
{
    KeyFields<Key>::setCreationDate(*m_key, StoredDate<Key>(date));
}

// The weekday and month setters all end here and share one word with the enabled bit, so the other
// bits must be carried over from the stored value.
template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setActive(typename Proxy::Active i, bool value)
{
    // The index is checked before the descriptor is created.
    const int word = recordproxy::WithBit(KeyFields<Key>::descriptor(*m_key).active(), i, value);
    descriptor().set_active(word);
}

// KeyValidator takes the machine's date for an empty region and then judges no daily hours, so the
// two hour bounds have effect only together with a region.
template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setActiveRegion(const std::string& region)
{
    descriptor().set_active_region(region);
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setActiveFrom(const std::string& time)
{
    descriptor().set_active_from(time);
}

// Nothing compares the two bounds here. KeyValidator treats equal texts as no limit, and from
// 22:00:00 to 06:00:00 as never open: 23:00 lies after the end and 05:00 before the start.
template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setActiveTo(const std::string& time)
{
    descriptor().set_active_to(time);
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setPassword(const std::string& verifier)
{
    descriptor().set_password(verifier);
}

template <class Proxy, class Key>
void KeyWriter<Proxy, Key>::setPermission(typename Proxy::Permission i, bool value)
{
    // Read through the const accessor, as in setActive(), so a bad index throws while the record
    // is still untouched.
    const int word = recordproxy::WithBit(KeyFields<Key>::descriptor(*m_key).permissions(), i, value);
    descriptor().set_permissions(word);
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setAudit(typename Proxy::Audit i, bool value)
{
    const int word = recordproxy::WithBit(KeyFields<Key>::descriptor(*m_key).audits(), i, value);
    descriptor().set_audits(word);
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setSessionDuration(int seconds)
{
    descriptor().set_session_duration(seconds);
}

// The text matters to KeyValidator, which counts a key with an unreadable expiration date as
// expired.
template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setExpirationDate(const std::string& date)
{
    descriptor().set_expiration_date(StoredDate<Key>(date));
}

template <class Proxy, class Key> void KeyWriter<Proxy, Key>::setExpirationActionValue(int action)
{
    descriptor().set_expiration_action(action);
}

// Fields that are unset in `key` become unset here too, so earlier writes do not survive. The
// writer stays bound to the same record.
template <class Proxy, class Key> void KeyWriter<Proxy, Key>::assign(const Key& key)
{
    m_key->CopyFrom(key);
}

// Calling this already marks the descriptor as present in the record, even if no field is written
// afterwards. Code that only wants to read uses KeyFields<Key>::descriptor() instead.
template <class Proxy, class Key> qelt::data::SecurityDescriptor& KeyWriter<Proxy, Key>::descriptor()
{
    return KeyFields<Key>::mutableDescriptor(*m_key);
}

// The member bodies are visible only in this source file, so a further kind of key needs its own
// instantiation here or its users fail to link.
template class KeyWriter<DocumentKeyProxy, qelt::data::DocumentKey>;
template class KeyWriter<FolderKeyProxy, qelt::data::FolderKey>;
