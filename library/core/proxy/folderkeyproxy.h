#pragma once

// The root of the folder key's reader and writer. Its enums name bit indexes into the words of
// the key's descriptor and properties, or (ExpirationAction) a whole value; each has int as its
// underlying type, so any index can be passed and is checked at run time.
class FolderKeyProxy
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

    // Bits of the descriptor's permission word, as a folder key uses them (it counts bits 0 to 6).
    enum Permission : int {
        PermissionView = 0,
        PermissionSearch = 6,
    };

    // Bits of the key's properties word.
    enum Property : int {
        PropertyNew = 0,
    };

    // Bit indexes into the descriptor's audit word; the client names none.
    enum Audit : int {};

    // Bit indexes into the descriptor's expiration action, for the reader; the client names none.
    enum Action : int {};

    // A whole expiration action value, for the writer; the client writes 0 only.
    enum ExpirationAction : int {};

    virtual ~FolderKeyProxy();
};
