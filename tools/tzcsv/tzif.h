#pragma once

#include <filesystem>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

namespace tzcsv {

// The POSIX TZ string that a TZif file of version 2 or later ends with: the rule for every
// instant after the file's last explicit transition. nullopt, with a reason in error, for a
// file that is no TZif file, has no such footer or cannot be read.
std::optional<std::string> ReadTzifFooter(const std::filesystem::path& file, std::string* error = nullptr);

// The instant (seconds since 1970, UTC) of the last explicit transition a TZif file of version 2
// or later lists; nullopt for a file without transitions or one that cannot be read. Zone files
// list every transition up to 2037 and leave the later ones to the POSIX rule, unless the rule
// does not describe the coming years (irregular changes listed one by one for decades ahead).
std::optional<long long> ReadTzifLastTransition(const std::filesystem::path& file);

// The changes a TZif file of version 2 or later lists (its 64-bit data): at each instant (seconds
// since 1970, UTC, ascending) the offset from UTC (seconds east) from then on, and the offset
// before the first. After the last one the file's POSIX rule decides.
struct TzifChanges
{
    long initialOffset = 0;
    std::vector<long long> instants;
    std::vector<long> offsets;

    // The offset the file gives at the instant, where its list decides.
    long offsetAt(long long instant) const;
};

// nullopt for a file that is no TZif file of version 2 or later, or that is cut short.
std::optional<TzifChanges> ReadTzifChanges(const std::filesystem::path& file);

} // namespace tzcsv
