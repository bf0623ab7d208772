#pragma once

// Writes the choices of a create-key wizard's pages into a key: the parts that document and
// folder keys share (active bits, hours, passcode, session duration, expiration). Private to
// the two wizards.

#include "keypropertyvalues.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QWizard>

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

template <typename Writer> void writeHours(const QWizard& wizard, Writer& writer)
{
    const keypropertyvalues::ActiveHours hours = keypropertyvalues::activeHours(
        wizard.field(QStringLiteral("restrictedHours")).toBool(),
        wizard.field(QStringLiteral("fromTime")).toTime(), wizard.field(QStringLiteral("toTime")).toTime(),
        wizard.field(QStringLiteral("region")).toString());
    writer.setActiveFrom(hours.from);
    writer.setActiveTo(hours.to);
    writer.setActiveRegion(hours.region);
}

template <typename Writer> void writePasscode(const QWizard& wizard, Writer& writer)
{
    if (wizard.field(QStringLiteral("passcodeIsValid")).toBool())
        writer.setPassword(
            keypropertyvalues::passcodeVerifier(wizard.field(QStringLiteral("passcode")).toString()));
    else
        writer.setPassword(std::string());
}

template <typename Writer> void writeDurationAndExpiration(const QWizard& wizard, Writer& writer)
{
    writer.setSessionDuration(
        keypropertyvalues::sessionDurationSeconds(wizard.field(QStringLiteral("restrictedDuration")).toBool(),
            wizard.field(QStringLiteral("durationSpinBox")).toUInt(),
            wizard.field(QStringLiteral("durationComboBox")).toUInt()));
    writer.setExpirationDate(
        keypropertyvalues::expirationDate(wizard.field(QStringLiteral("expirationDateCalendar")).toDate()));
}

} // namespace keytemplate
