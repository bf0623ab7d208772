/*
 * Turns a major error code into the key of its text by searching a fixed table. Each row pairs a
 * code with a string literal, and textKey() gives back the literal of the matching row, or a
 * general key when no row matches. Translation is left to the caller, which has to look the key up
 * in the context the rows are marked with. The table is constant, so calls share no changing
 * state.
 */
#include "network/servererror.h"

#include <QtGlobal>

namespace servererror {

namespace {

// An aggregate of a number and a pointer to a literal, which lets the whole table be a
// compile-time constant.
struct ErrorText
{
    int code;
    // A string literal that lasts as long as the program, so nobody frees it. QT_TRANSLATE_NOOP
    // leaves only the key here: the context written beside it serves Qt's lupdate tool and is not
    // stored, so a row marked with another context would not be found by the caller's lookup.
    const char* key;
};

// The server's major error codes that have a text of their own.
constexpr ErrorText ErrorTexts[] = {
    {4, QT_TRANSLATE_NOOP("ReplyLogEvent", "DatabaseExecuteStatementErMsg")},
    {7, QT_TRANSLATE_NOOP("ReplyLogEvent", "DatabasePrepareStatementErMsg")},
    {8, QT_TRANSLATE_NOOP("ReplyLogEvent", "DatabaseRuntimeErMsg")},
    {9, QT_TRANSLATE_NOOP("ReplyLogEvent", "ProtoParseFromStringErMsg")},
    {10, QT_TRANSLATE_NOOP("ReplyLogEvent", "ProtoSerializeToStringErMsg")},
    {15, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadDocumentIdErMsg")},
    {19, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadDocumentKeyIdErMsg")},
    {22, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadDocumentSysEndErMsg")},
    {26, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadFolderIdErMsg")},
    {30, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadFolderKeyIdErMsg")},
    {35, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadGroupIdErMsg")},
    {39, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadGroupKeyIdErMsg")},
    {44, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadIdErMsg")},
    {46, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadMessageDocumentDocumentIdErMsg")},
    {47, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadMessageDocumentMessageIdErMsg")},
    {50, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadMessageFolderIdErMsg")},
    {51, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadMessageFolderNameErMsg")},
    {52, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadMessageFolderParentIdErMsg")},
    {53, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadMessageFolderUserIdErMsg")},
    {54, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadMessageIdErMsg")},
    {55, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadMessageSubjectErMsg")},
    {56, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadMessageTimeDifferentialErMsg")},
    {58, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadMessageUserIdErMsg")},
    {59, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadMessageUserMessageIdErMsg")},
    {60, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadMessageUserUserIdErMsg")},
    {62, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadNameErMsg")},
    {63, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadPasswordErMsg")},
    {64, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadSequenceValueErMsg")},
    {65, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadServerTimezoneErMsg")},
    {66, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadSessionIdErMsg")},
    {72, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadUserGroupGroupIdErMsg")},
    {73, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadUserGroupIdErMsg")},
    {74, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceBadUserIdErMsg")},
    {79, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceCannotAllocateMessageBlockErMsg")},
    {80, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceDecryptionAuthenticationErMsg")},
    {81, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceEncryptionAuthenticationErMsg")},
    {82, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceInsertSessionRecordErMsg")},
    {84, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceInvalidMajorProtocolErMsg")},
    {85, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceInvalidMinorProtocolErMsg")},
    {88, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceNoDataFoundErMsg")},
    {90, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceNoUserFoundErMsg")},
    {92, QT_TRANSLATE_NOOP("ReplyLogEvent", "ServiceVerifyMessageDatabaseErMsg")},
};

} // namespace

// The result is never null, whatever the number. 80 gives "ServiceDecryptionAuthenticationErMsg";
// 5, which no row holds, gives "UnknownErMsg", and so does 1, the value a new MessageHeader starts
// with.
const char* textKey(int majorErcode)
{
    // The scan compares every row until one matches, so gaps in the numbers need no filler and the
    // order of rows does not matter, except that the earlier of two rows with the same code would
    // win.
    for (const ErrorText& entry : ErrorTexts)
        if (entry.code == majorErcode)
            return entry.key;
    return QT_TRANSLATE_NOOP("ReplyLogEvent", "UnknownErMsg");
}

} // namespace servererror
