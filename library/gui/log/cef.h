#pragma once

#include <cstddef>
#include <map>
#include <string>

// Vocabulary of the Common Event Format records written by the audit events.
namespace cef {

// CEF severity of an event class, 1 (lowest) to 10 (highest).
using Severity = int;
constexpr Severity NullSeverity = 0;

// Signature id of an event class; 0 marks it unset.
constexpr int NullClassId = 0;

// What a record says about the operation it reports.
enum Outcome {
    Failure = 0,
    Success = 1,
    NoOutcome = 2, // the record carries no "outcome" key
};

// Escapes a text for use as an extension value: "\" becomes "\\", "=" becomes "\=", a carriage
// return or line feed becomes "\r" or "\n", and every other control character (NUL included)
// becomes "\x" and two upper-case hex digits. No value can end a record, forge a key or cut the
// record short where it is written.
std::string extension(const std::string& value);

// The longest record the system log receives whole. The ACE log formats a message into a buffer
// of fixed size and drops what does not fit; this stays a margin below that size.
std::size_t systemLogLimit();

// Ends a value that was shortened to fit the system log.
extern const char* const TruncationMarker;

// The record of header and extension pairs (values escaped, keys in map order) as the system
// log takes it: the whole record when it fits the limit, otherwise the same keys in the same
// order with the longest values shortened, each ending in TruncationMarker, until it fits. A
// value is cut between characters and escape sequences, after a blank near the cut when there is
// one, so that an id list ends on a whole id.
std::string fitRecord(
    const std::string& header, const std::map<std::string, std::string>& pairs, std::size_t limit);

} // namespace cef
