#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tzcsv {

// The POSIX TZ string that a TZif file of version 2 or later ends with: the rule for every
// instant after the file's last explicit transition. nullopt, with a reason in error, for a
// file that is no TZif file, has no such footer or cannot be read.
std::optional<std::string> ReadTzifFooter(const std::filesystem::path& file, std::string* error = nullptr);

} // namespace tzcsv
