#pragma once

#include "message3.pb.h"

// The recipient's side of a message record, named once for every window and test: whether a
// record is a copy the logged-on user received rather than a message he wrote, and the unread
// mark of that copy, bit 0 of its recipient row's properties word (message_user_properties). The
// server sets the mark when it delivers a row; the client only clears it, and keeps the other
// bits of the word as the server holds them.
namespace messageflags {

// The unread mark in a recipient row's properties word.
constexpr int UnreadBit = 0x1;

// Whether the record is the user's received copy of a message.
inline bool Received(const qelt::data::Message& message)
{
    return message.has_message_user_is_recipient() && message.message_user_is_recipient();
}

// Whether a recipient row's properties word carries the unread mark.
constexpr bool HasUnreadMark(int properties)
{
    return (properties & UnreadBit) != 0;
}

// The properties word with the unread mark cleared and every other bit kept.
constexpr int MarkedRead(int properties)
{
    return properties & ~UnreadBit;
}

// Whether the record is a received copy that is still unread.
inline bool Unread(const qelt::data::Message& message)
{
    return Received(message) && message.has_message_user_properties()
        && HasUnreadMark(message.message_user_properties());
}

} // namespace messageflags
