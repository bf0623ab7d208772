#pragma once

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

// Escapes a text for use as an extension value: "\" becomes "\\", "=" becomes "\=", and a carriage
// return or line feed becomes "\r" or "\n", so that no value can end a record or forge a key.
std::string extension(const std::string& value);

} // namespace cef
