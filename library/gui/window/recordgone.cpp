/*
 * Writes a record's two ids as text and reads them back strictly: id 12 and user 7 travel as "12
 * 7", while the kind travels apart.
 */
#include "recordgone.h"

#include <charconv>

std::string GoneRecord::payload() const
{
    return std::to_string(id) + ' ' + std::to_string(userId);
}

std::optional<GoneRecord> GoneRecord::fromBus(common::Evcode kind, const std::string& payload)
{
    // Keeps the cast below within the declared kinds, 1 to 11.
    if (kind < int(Kind::Document) || kind > int(Kind::MessageDocument))
        return std::nullopt;
    GoneRecord record;
    record.kind = Kind(kind);
    const char* const end = payload.data() + payload.size();
    const auto [afterId, idError] = std::from_chars(payload.data(), end, record.id);
    if (idError != std::errc() || afterId == end || *afterId != ' ')
        return std::nullopt;
    const auto [afterUser, userError] = std::from_chars(afterId + 1, end, record.userId);
    // Trailing characters refuse the payload: "12 7x" gives nothing.
    if (userError != std::errc() || afterUser != end)
        return std::nullopt;
    return record;
}
