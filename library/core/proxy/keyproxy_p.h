#pragma once

// The bit indexes that document and folder keys name alike: the descriptor's active, audit and
// expiration action words and the key's properties word. Each key's proxy derives from
// KeyProxy<itself>, so every kind keeps enums of its own type while they are written once; each
// has int as its underlying type, so any index can be passed and is checked at run time.
template <class Kind> class KeyProxy
{
public:
    // Bits of the descriptor's active word.
    enum Active : int {
        ActiveEnabled = 0,
        ActiveJanuary = 1,
        ActiveFebruary = 2,
        ActiveMarch = 3,
        ActiveApril = 4,
        ActiveMay = 5,
        ActiveJune = 6,
        ActiveJuly = 7,
        ActiveAugust = 8,
        ActiveSeptember = 9,
        ActiveOctober = 10,
        ActiveNovember = 11,
        ActiveDecember = 12,
        ActiveSunday = 13,
        ActiveMonday = 14,
        ActiveTuesday = 15,
        ActiveWednesday = 16,
        ActiveThursday = 17,
        ActiveFriday = 18,
        ActiveSaturday = 19,
    };

    // Bits of the key's properties word.
    enum Property : int {
        PropertyNew = 0,
    };

    // Bit indexes into the descriptor's audit word; the client names none.
    enum Audit : int {};

    // Bit indexes into the descriptor's expiration action; the client names none.
    enum Action : int {};

protected:
    ~KeyProxy() = default;
};
