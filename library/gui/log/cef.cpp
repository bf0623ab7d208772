#include "gui/log/cef.h"

#include <ace/Log_Record.h>

#include <algorithm>

namespace cef {

namespace {

// ACE formats a message into a buffer this long and drops what does not fit.
constexpr std::size_t AceMessageBuffer = ACE_MAXLOGMSGLEN;
// Room below that buffer for what a log back end may put before or after a record.
constexpr std::size_t SystemLogMargin = 256;
constexpr std::size_t SystemLogLimit = AceMessageBuffer - SystemLogMargin;
static_assert(AceMessageBuffer > 2 * SystemLogMargin, "ACE's log buffer leaves no room for a record");

// How far back from a cut a blank is looked for, so that a list ends after a whole item.
constexpr std::size_t BlankSearch = 24;

const char HexDigits[] = "0123456789ABCDEF";

// The length of the character or escape sequence that starts at i: an escape is "\" and one
// character, or "\x" and two hex digits; a UTF-8 lead byte takes its continuation bytes along.
std::size_t tokenLength(const std::string& value, std::size_t i)
{
    const std::size_t size = value.size();
    if (value[i] == '\\') {
        if (i + 1 < size && value[i + 1] == 'x')
            return std::min<std::size_t>(4, size - i);
        return std::min<std::size_t>(2, size - i);
    }
    std::size_t length = 1;
    if (static_cast<unsigned char>(value[i]) >= 0xC0) {
        while (
            i + length < size && length < 4 && (static_cast<unsigned char>(value[i + length]) & 0xC0) == 0x80)
            ++length;
    }
    return length;
}

// The value cut to at most room bytes, the marker included.
std::string shorten(const std::string& value, std::size_t room)
{
    const std::size_t markerLength = std::char_traits<char>::length(TruncationMarker);
    const std::size_t keep = room > markerLength ? room - markerLength : 0;
    std::size_t end = 0;
    while (end < value.size()) {
        const std::size_t next = end + tokenLength(value, end);
        if (next > keep)
            break;
        end = next;
    }
    const std::size_t blank = end > 0 ? value.rfind(' ', end - 1) : std::string::npos;
    if (blank != std::string::npos && end - blank <= BlankSearch)
        end = blank + 1;
    return value.substr(0, end) + TruncationMarker;
}

// The bytes the values take when every value longer than cap is shortened to cap.
std::size_t valueBytes(const std::map<std::string, std::string>& pairs, std::size_t cap)
{
    std::size_t total = 0;
    for (const auto& pair : pairs)
        total += std::min(pair.second.size(), cap);
    return total;
}

} // namespace

const char* const TruncationMarker = "...[truncated]";

std::string extension(const std::string& value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '=':
            escaped += "\\=";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\n':
            escaped += "\\n";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                escaped += "\\x";
                escaped += HexDigits[byte >> 4];
                escaped += HexDigits[byte & 0x0F];
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

std::size_t systemLogLimit()
{
    return SystemLogLimit;
}

std::string fitRecord(
    const std::string& header, const std::map<std::string, std::string>& pairs, std::size_t limit)
{
    // What no shortening changes: the header, every key with its "=", the blanks between pairs.
    std::size_t fixed = header.size() + (pairs.empty() ? 0 : pairs.size() - 1);
    std::size_t longest = 0;
    for (const auto& [key, value] : pairs) {
        fixed += key.size() + 1;
        longest = std::max(longest, value.size());
    }
    const std::size_t room = limit > fixed ? limit - fixed : 0;

    // The largest cap on a value's length under which all values fit; a value never shrinks
    // below the marker.
    std::size_t cap = longest;
    if (valueBytes(pairs, cap) > room) {
        std::size_t low = std::char_traits<char>::length(TruncationMarker);
        std::size_t high = longest;
        while (low < high) {
            const std::size_t middle = low + (high - low + 1) / 2;
            if (valueBytes(pairs, middle) <= room)
                low = middle;
            else
                high = middle - 1;
        }
        cap = low;
    }

    std::string record = header;
    bool first = true;
    for (const auto& [key, value] : pairs) {
        if (!first)
            record += ' ';
        first = false;
        record += key;
        record += '=';
        record += value.size() > cap ? shorten(value, cap) : value;
    }
    return record;
}

} // namespace cef
