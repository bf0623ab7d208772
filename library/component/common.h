#pragma once

// The codes that travel on the component bus are plain integers: positive opcodes name server
// operations, negative ones local requests; error codes come in major/minor pairs (0, 0 on
// success); event codes name the bus events.
namespace common {

using Opcode = int;
using Ercode = int;
using Evcode = int;

// The error pairs the client itself gives a request that brought no usable reply; a server's
// own pairs are never negative. Every window judges them through replyreason.
//   (-1, 1)  no reply, and nothing is known to have left (no connection could be made, the
//            session had ended, the request did not serialize, the gateway dropped it): the
//            request was not carried out
//   (-1, 2)  the request left and no usable reply came (Cancel in the waiting dialog, the
//            deadline, a connection broken after sending): the outcome is unknown
//   (-1, 3)  a reply came and was refused for its size: the outcome is unknown as well
//   (-1, 4)  as (-1, 1), and (-1, 5) as (-1, 2), where it was the user's Cancel (or a session's
//            end) that gave the request up: before it left, and after it left without a reply
namespace noreply {

constexpr Ercode Major = -1;
constexpr Ercode NotSent = 1;
constexpr Ercode Unknown = 2;
constexpr Ercode TooLarge = 3;
constexpr Ercode CancelledUnsent = 4;
constexpr Ercode CancelledUnanswered = 5;

// Whether the pair says that the request left and nobody knows whether it was carried out.
constexpr bool outcomeUnknown(Ercode majorErcode, Ercode minorErcode)
{
    return majorErcode == Major
        && (minorErcode == Unknown || minorErcode == TooLarge || minorErcode == CancelledUnanswered);
}

// Whether the pair says that the user's Cancel (or a session's end) gave the request up.
constexpr bool cancelled(Ercode majorErcode, Ercode minorErcode)
{
    return majorErcode == Major && (minorErcode == CancelledUnsent || minorErcode == CancelledUnanswered);
}

} // namespace noreply

} // namespace common
