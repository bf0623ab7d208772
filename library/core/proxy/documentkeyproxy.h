#pragma once

// The root of the document key's reader and writer. Its enums name bit indexes into the words
// of the key's descriptor and properties (callers pass only these); each has int as its
// underlying type, so any index can be passed and is checked at run time.
class DocumentKeyProxy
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

    // Bits of the descriptor's permission word, as a document key uses them.
    enum Permission : int {
        PermissionView = 0,
        PermissionUpdate = 1,
        PermissionSearch = 6,
        PermissionCopyFromClipboard = 7,
        PermissionCopyToClipboard = 8,
        PermissionExportText = 9,
        PermissionExportPdf = 10,
        PermissionPrint = 11,
    };

    // Bits of the key's properties word.
    enum Property : int {
        PropertyNew = 0,
    };

    // Bit indexes into the descriptor's audit word; the client names none.
    enum Audit : int {};

    // Bit indexes into, or the whole value of, the descriptor's expiration action; the client
    // names none and writes 0.
    enum Action : int {};

    enum Initialization : int {
        InitializeNone = 0,
        InitializeGranted = 1,
        InitializeDenied = 2,
    };

    virtual ~DocumentKeyProxy();
};
