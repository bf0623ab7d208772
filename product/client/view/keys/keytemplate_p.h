#pragma once

// Writes the choices of a create-key wizard's pages into a key: the parts that document and
// folder keys share (active bits, hours, passcode, permissions, session duration, expiration),
// and makes the per-user copies of the key. Private to the two wizards.

#include "keypropertyvalues.h"

#include "core/proxy/documentkeywriter.h"
#include "core/proxy/folderkeywriter.h"
#include "gui/itemdata.h"

#include "user3.pb.h"

#include <QDate>
#include <QList>
#include <QListWidgetItem>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QWizard>

#include <cstddef>
#include <string>

namespace keytemplate {

template <typename Writer, typename Proxy> void writeActive(const QWizard& wizard, Writer& writer)
{
    struct Bit
    {
        const char* field;
        int bit;
    };
    static const Bit bits[] = {
        {"active", 0},
        {"january", 1},
        {"february", 2},
        {"march", 3},
        {"april", 4},
        {"may", 5},
        {"june", 6},
        {"july", 7},
        {"august", 8},
        {"september", 9},
        {"october", 10},
        {"november", 11},
        {"december", 12},
        {"sunday", 13},
        {"monday", 14},
        {"tuesday", 15},
        {"wednesday", 16},
        {"thursday", 17},
        {"friday", 18},
        {"saturday", 19},
    };
    for (const Bit& bit : bits)
        writer.setActive(typename Proxy::Active(bit.bit), wizard.field(QLatin1String(bit.field)).toBool());
}

// The hours as the key stores them; its region is the clock of the whole key.
template <typename Writer> keypropertyvalues::ActiveHours writeHours(const QWizard& wizard, Writer& writer)
{
    const keypropertyvalues::ActiveHours hours = keypropertyvalues::activeHours(
        wizard.field(QStringLiteral("restrictedHours")).toBool(),
        wizard.field(QStringLiteral("fromTime")).toTime(), wizard.field(QStringLiteral("toTime")).toTime(),
        wizard.field(QStringLiteral("region")).toString());
    writer.setActiveFrom(hours.from);
    writer.setActiveTo(hours.to);
    writer.setActiveRegion(hours.region);
    return hours;
}

template <typename Writer> void writePasscode(const QWizard& wizard, Writer& writer)
{
    if (wizard.field(QStringLiteral("passcodeIsValid")).toBool())
        writer.setPassword(
            keypropertyvalues::passcodeVerifier(wizard.field(QStringLiteral("passcode")).toString()));
    else
        writer.setPassword(std::string());
}

// The expiration day is stored as the instant it begins on the key's clock: the region's, or
// the machine's for a key without one.
template <typename Writer>
void writeDurationAndExpiration(const QWizard& wizard, Writer& writer, const std::string& region)
{
    writer.setSessionDuration(
        keypropertyvalues::sessionDurationSeconds(wizard.field(QStringLiteral("restrictedDuration")).toBool(),
            wizard.field(QStringLiteral("durationSpinBox")).toUInt(),
            wizard.field(QStringLiteral("durationComboBox")).toUInt()));
    writer.setExpirationDate(keypropertyvalues::expirationDate(
        wizard.field(QStringLiteral("expirationDateCalendar")).toDate(), region));
}

// A permission wizard field and the bit of the descriptor it sets.
template <typename Proxy> struct PermissionField
{
    const char* field;
    typename Proxy::Permission bit;
};

// What every new key takes from the shared property pages and from its own permission fields:
// the active bits, the hours, the passcode, the permissions, the session duration, the
// expiration date and the expiration action 0.
template <typename Proxy, typename Writer, std::size_t Count>
void writeChoices(const QWizard& wizard, Writer& writer, const PermissionField<Proxy> (&permissions)[Count])
{
    writeActive<Writer, Proxy>(wizard, writer);
    const keypropertyvalues::ActiveHours hours = writeHours(wizard, writer);
    writePasscode(wizard, writer);
    for (const PermissionField<Proxy>& permission : permissions)
        writer.setPermission(permission.bit, wizard.field(QLatin1String(permission.field)).toBool());
    writeDurationAndExpiration(wizard, writer, hours.region);
    writer.setExpirationAction({});
}

// A writer over a fresh key of either kind.
inline DocumentKeyWriter writerOf(qelt::data::DocumentKey& key)
{
    return DocumentKeyWriter(key, DocumentKeyProxy::InitializeNone);
}

inline FolderKeyWriter writerOf(qelt::data::FolderKey& key)
{
    return FolderKeyWriter(key);
}

// One copy of the template per item of the user page, in list order: the copy takes the whole
// template, then its document or folder from writeObject and the user of the item's User
// record (id 0 and empty names for what the record lacks).
template <typename Reader, typename Key, typename WriteObject>
QList<Key> copiesPerUser(
    const QList<QListWidgetItem*>& users, const Key& keyTemplate, WriteObject writeObject)
{
    QList<Key> keys;
    for (const QListWidgetItem* item : users) {
        Key key;
        auto writer = writerOf(key);
        writer = Reader(keyTemplate);
        writeObject(writer);
        const qelt::data::User user = item->data(UserRecordRole).value<qelt::data::User>();
        writer.setUserId(user.user_id());
        writer.setUserLastName(user.user_last_name());
        writer.setUserFirstName(user.user_first_name());
        writer.setUserMiddleName(user.user_middle_name());
        keys << key;
    }
    return keys;
}

} // namespace keytemplate
