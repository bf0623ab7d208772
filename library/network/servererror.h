#pragma once

// The texts of the server's major error codes, which the client says instead of the bare number:
// the keys of the translation context "ReplyLogEvent", whose English text is the error's own
// ("service decryption authentication error"). The audit record writes it as its message, and
// the windows give it as the reason of a refusal.
namespace servererror {

// The context the keys are translated in.
inline constexpr const char* TextContext = "ReplyLogEvent";

// The key of the text of the major error code: "UnknownErMsg" for a code without a text of its
// own (the numbers between the listed ones, and every negative one).
const char* textKey(int majorErcode);

} // namespace servererror
