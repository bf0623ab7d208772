/*
 * Turns a borrowed key record into the ids, texts and bits that the key readers answer. The
 * templates reach the record through KeyFields and KeyOwnerFields and take what differs between
 * kinds from KeyKind, so one body serves each kind. Questions about descriptor bits go to a
 * recordproxy::KeyDescriptor built for that call, while display texts are made from the plain
 * getters. Nothing is cached, so a change to the record shows in the next call. The instantiations
 * at the end make these bodies available to other sources.
 */
#include "keyreader_p.h"

#include "documentkeyproxy.h"
#include "folderkeyproxy.h"
#include "groupkeyproxy.h"
#include "keyfields_p.h"
#include "recordproxy_p.h"

#include "core/lib/timezonedatabase.h"
#include "database/lib/dbid.h"
#include "database/lib/dbtimestamp.h"
#include "database/lib/qeltassert.h"

#include <boost/date_time/local_time/posix_time_zone.hpp>

namespace {

// The presence flag travels with the descriptor because the generated getter returns a default
// instance for an absent one, which looks just like a stored but empty descriptor.
template <class Key> recordproxy::KeyDescriptor Descriptor(const Key& key)
{
    return recordproxy::KeyDescriptor(KeyFields<Key>::hasDescriptor(key), KeyFields<Key>::descriptor(key));
}

// The zone of the clock a key is judged on: its region's (UTC for a region the database does not
// hold), or null for the machine's own clock when it names none.
DbTimestamp::TimeZonePtr ClockOf(const std::string& region)
{
    if (region.empty())
        return nullptr;
    // The lookup gives a null pointer for a region it does not hold. That null must not be
    // returned, since callers take a null zone as the machine's own clock.
    if (DbTimestamp::TimeZonePtr zone
        = TimeZoneDatabase::instance()->getTimeZoneDatabase().time_zone_from_region(region))
        return zone;
    // A POSIX zone text with offset 0 and no daylight saving, built on the first unknown region
    // and shared afterwards.
    static const DbTimestamp::TimeZonePtr utc(new boost::local_time::posix_time_zone("UTC0"));
    return utc;
}

// The generated getter would give 0 for an unset id, so presence is checked first. A stored 0 is
// returned as it is.
int UserId(bool present, const qelt::data::User& user)
{
    return present && user.has_user_id() ? user.user_id() : DbId::m_NullId;
}

} // namespace

template <class Proxy, class Key> int KeyRecordReader<Proxy, Key>::objectId() const
{
    // hasObjectId asks for both the sub-record and the id inside it, so a lent object stored with
    // only a name still reads as the null id.
    return KeyFields<Key>::hasObjectId(*m_key) ? KeyFields<Key>::objectId(*m_key) : DbId::m_NullId;
}

// The generated getters of an absent field or sub-record give the empty text and 0, which is
// what the reader answers for them.
template <class Proxy, class Key> std::string KeyRecordReader<Proxy, Key>::objectName() const
{
    return KeyFields<Key>::objectName(*m_key);
}

template <class Proxy, class Key> int KeyRecordReader<Proxy, Key>::userId() const
{
    return UserId(KeyFields<Key>::hasHolder(*m_key), KeyFields<Key>::holder(*m_key));
}

template <class Proxy, class Key> std::string KeyRecordReader<Proxy, Key>::userLastName() const
{
    return KeyFields<Key>::holder(*m_key).user_last_name();
}

template <class Proxy, class Key> std::string KeyRecordReader<Proxy, Key>::userFirstName() const
{
    return KeyFields<Key>::holder(*m_key).user_first_name();
}

template <class Proxy, class Key> std::string KeyRecordReader<Proxy, Key>::userMiddleName() const
{
    return KeyFields<Key>::holder(*m_key).user_middle_name();
}

template <class Proxy, class Key> std::string KeyRecordReader<Proxy, Key>::userDisplayName() const
{
    return recordproxy::DisplayName(userLastName(), userFirstName(), userMiddleName());
}

template <class Proxy, class Key> std::string KeyRecordReader<Proxy, Key>::userDisplayNameAlphabetical() const
{
    return recordproxy::DisplayNameAlphabetical(userLastName(), userFirstName(), userMiddleName());
}

template <class Proxy, class Key> std::string KeyRecordReader<Proxy, Key>::description() const
{
    return KeyFields<Key>::description(*m_key);
}

template <class Proxy, class Key> std::string KeyRecordReader<Proxy, Key>::creationDate() const
{
    return KeyFields<Key>::creationDate(*m_key);
}

template <class Proxy, class Key>
bool KeyRecordReader<Proxy, Key>::sameRecord(const KeyRecordReader& other) const
{
    // Compares what the getters answer, not which fields are present: an unset description equals
    // a stored empty one.
    return objectId() == other.objectId() && userId() == other.userId()
        && userLastName() == other.userLastName() && userFirstName() == other.userFirstName()
        && userMiddleName() == other.userMiddleName() && userDisplayName() == other.userDisplayName()
        && userDisplayNameAlphabetical() == other.userDisplayNameAlphabetical()
        && description() == other.description() && objectName() == other.objectName();
}

template <class Proxy, class Key> int KeyReader<Proxy, Key>::ownerId() const
{
    // The base class depends on the template parameters, so record() is found only through this->;
    // the same holds for the other inherited members used below.
    return UserId(KeyOwnerFields<Key>::hasOwner(this->record()), KeyOwnerFields<Key>::owner(this->record()));
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::ownerLastName() const
{
    return KeyOwnerFields<Key>::owner(this->record()).user_last_name();
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::ownerFirstName() const
{
    return KeyOwnerFields<Key>::owner(this->record()).user_first_name();
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::ownerMiddleName() const
{
    return KeyOwnerFields<Key>::owner(this->record()).user_middle_name();
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::ownerDisplayName() const
{
    return recordproxy::DisplayName(ownerLastName(), ownerFirstName(), ownerMiddleName());
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::ownerDisplayNameAlphabetical() const
{
    return recordproxy::DisplayNameAlphabetical(ownerLastName(), ownerFirstName(), ownerMiddleName());
}

template <class Proxy, class Key> int KeyReader<Proxy, Key>::properties() const
{
    return KeyFields<Key>::properties(this->record());
}

template <class Proxy, class Key> bool KeyReader<Proxy, Key>::property(typename Proxy::Property i) const
{
    // The word alone cannot show whether it was stored, as an unset one reads as 0, so its
    // presence is passed too.
    return recordproxy::TestBit(KeyFields<Key>::hasProperties(this->record()), properties(), i);
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::creationDateDisplay() const
{
    const std::string text = this->creationDate();
    if (text.empty())
        return std::string();
    // The key's region plays no part here, unlike in expirationDateDisplay.
    return recordproxy::LocalDisplayString(text);
}

template <class Proxy, class Key> bool KeyReader<Proxy, Key>::active(typename Proxy::Active i) const
{
    // The index is a bit number, not a mask: ActiveMonday is 14 and stands for the value 0x4000.
    return Descriptor(this->record()).active(i);
}

template <class Proxy, class Key> bool KeyReader<Proxy, Key>::activeDuringWeek() const
{
    return Descriptor(this->record()).activeDuringWeek();
}

template <class Proxy, class Key> bool KeyReader<Proxy, Key>::activeDuringYear() const
{
    return Descriptor(this->record()).activeDuringYear();
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::activeFrom() const
{
    return KeyFields<Key>::descriptor(this->record()).active_from();
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::activeTo() const
{
    return KeyFields<Key>::descriptor(this->record()).active_to();
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::activeRegion() const
{
    return KeyFields<Key>::descriptor(this->record()).active_region();
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::activeHoursDisplay() const
{
    // Only the two stored times are passed, so the text does not tell which region's clock they
    // are meant for.
    return recordproxy::ActiveHoursDisplay(activeFrom(), activeTo());
}

template <class Proxy, class Key> int KeyReader<Proxy, Key>::sessionDuration() const
{
    // Gives 0 for an absent descriptor and for an unset duration alike.
    return KeyFields<Key>::descriptor(this->record()).session_duration();
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::sessionDurationDisplay() const
{
    return Descriptor(this->record()).sessionDurationDisplay();
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::expirationDate() const
{
    return KeyFields<Key>::descriptor(this->record()).expiration_date();
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::expirationDateDisplay() const
{
    const std::string text = expirationDate();
    // An unset date is an ordinary case, so it must leave before the assertion, which is meant for
    // stored texts that cannot be read.
    if (text.empty())
        return std::string();
    const DbTimestamp timestamp(text);
    QELT_ASSERT(timestamp.isValid());
    // The kind picks the form and the key picks the clock: a folder key uses RfcForm, a document
    // key DisplayForm, and an empty region passes a null zone for the machine's clock.
    return timestamp.toLocalStringOrEmpty(KeyKind<Key>::ExpirationDateForm, ClockOf(activeRegion()));
}

template <class Proxy, class Key> std::string KeyReader<Proxy, Key>::password() const
{
    return KeyFields<Key>::descriptor(this->record()).password();
}

template <class Proxy, class Key> bool KeyReader<Proxy, Key>::permission(typename Proxy::Permission i) const
{
    return Descriptor(this->record()).permission(i);
}

template <class Proxy, class Key> bool KeyReader<Proxy, Key>::audit(typename Proxy::Audit i) const
{
    return Descriptor(this->record()).audit(i);
}

template <class Proxy, class Key> bool KeyReader<Proxy, Key>::expirationAction(typename Proxy::Action i) const
{
    return Descriptor(this->record()).expirationAction(i);
}

template <class Proxy, class Key> bool KeyReader<Proxy, Key>::noPermissions() const
{
    // The mask drops bits the kind does not count. A folder key whose word is 0x80 has only bit 7
    // set, and 0x80 & 0x7F is 0, so it has no permissions.
    return Descriptor(this->record()).noPermissions(KeyKind<Key>::PermissionMask);
}

template <class Proxy, class Key> bool KeyReader<Proxy, Key>::inactive() const
{
    return Descriptor(this->record()).inactive(KeyKind<Key>::PermissionMask);
}

template <class Proxy, class Key> bool KeyReader<Proxy, Key>::sameKey(const KeyReader& other) const
{
    if (!this->sameRecord(other))
        return false;
    // Runs over bits 0 to 19: the on/off switch, the twelve months and the seven weekdays. Words
    // 0x000001 and 0x100001 differ only in bit 20 and count as equal.
    for (int bit = Proxy::ActiveEnabled; bit <= Proxy::ActiveSaturday; ++bit) {
        const auto index = static_cast<typename Proxy::Active>(bit);
        if (active(index) != other.active(index))
            return false;
    }
    // Dates and hours are compared as stored texts, so two spellings of the same moment make the
    // keys differ.
    if (activeFrom() != other.activeFrom() || activeTo() != other.activeTo()
        || activeRegion() != other.activeRegion() || sessionDuration() != other.sessionDuration()
        || expirationDate() != other.expirationDate() || password() != other.password())
        return false;
    // Stops once the mask is shifted out: 0x7F >> 6 is 1 and 0x7F >> 7 is 0, so a folder key
    // compares bits 0 to 6; 0xFFF gives a document key bits 0 to 11. This relies on a mask without
    // gaps, since a gap's bits would be compared too.
    for (int bit = 0; (KeyKind<Key>::PermissionMask >> bit) != 0; ++bit) {
        // The proxy need not name every bit. The enum's int underlying type makes an unnamed
        // index, such as 3 for a folder key, a valid value.
        const auto index = static_cast<typename Proxy::Permission>(bit);
        if (permission(index) != other.permission(index))
            return false;
    }
    return true;
}

// The member bodies are visible only in this source, so a new kind of key needs its own lines here
// or its reader will not link.
template class KeyRecordReader<DocumentKeyProxy, qelt::data::DocumentKey>;
template class KeyRecordReader<FolderKeyProxy, qelt::data::FolderKey>;
template class KeyRecordReader<GroupKeyProxy, qelt::data::GroupKey>;
// Group keys have no KeyReader, as KeyOwnerFields and KeyKind are not defined for them and
// instantiating it would compile every member.
template class KeyReader<DocumentKeyProxy, qelt::data::DocumentKey>;
template class KeyReader<FolderKeyProxy, qelt::data::FolderKey>;
