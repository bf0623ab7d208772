#include "tzcsv/tzif.h"

#include <fstream>
#include <iterator>

namespace tzcsv {

std::optional<std::string> ReadTzifFooter(const std::filesystem::path& file, std::string* error)
{
    const auto failed = [error](const char* reason) -> std::optional<std::string> {
        if (error)
            *error = reason;
        return std::nullopt;
    };

    std::ifstream in(file, std::ios::binary);
    if (!in)
        return failed("cannot be opened");
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return failed("cannot be read");
    if (data.size() < 5 || data.compare(0, 4, "TZif") != 0)
        return failed("not a TZif file");
    if (data[4] == '\0')
        return failed("TZif version 1 file without a POSIX rule");
    // The footer is the last line, framed by line feeds; it never holds one itself.
    if (data.back() != '\n')
        return failed("no POSIX rule at the end of the file");
    const std::size_t begin = data.rfind('\n', data.size() - 2);
    if (begin == std::string::npos)
        return failed("no POSIX rule at the end of the file");
    std::string footer = data.substr(begin + 1, data.size() - begin - 2);
    if (footer.empty())
        return failed("empty POSIX rule");
    return footer;
}

} // namespace tzcsv
