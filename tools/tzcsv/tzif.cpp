/*
 * Loads a compiled zone file whole into memory and takes two things from it: the text line at its
 * end and the offset changes in its second, 64-bit data block. The footer is found by searching
 * back from the last byte, without parsing the blocks. The changes need the first block's counts,
 * since these tell where the second block begins. ReadTzifLastTransition takes its answer from
 * that same list.
 */
#include "tzcsv/tzif.h"

#include <algorithm>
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
    // The search starts before the closing line feed, to find the one that opens the footer. The
    // size check above keeps the subtraction from wrapping. With 100 bytes ending in a framed
    // UTC0, begin is 94 and the footer is the 4 bytes from 95.
    const std::size_t begin = data.rfind('\n', data.size() - 2);
    if (begin == std::string::npos)
        return failed("no POSIX rule at the end of the file");
    std::string footer = data.substr(begin + 1, data.size() - begin - 2);
    if (footer.empty())
        return failed("empty POSIX rule");
    return footer;
}

namespace {

constexpr std::size_t HeaderSize = 44;

// The big-endian unsigned number of the given width at the offset.
std::uint64_t bigEndian(const std::string& data, std::size_t offset, std::size_t width)
{
    // The cast keeps a byte of 0x80 or more from being sign-extended over the bits already
    // gathered. Callers must check the bounds first.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(data[offset + i]);
    return value;
}

struct TzifCounts
{
    std::uint64_t isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt;

    std::uint64_t dataSize(std::uint64_t timeSize) const
    {
        // With no transitions, one type and 4 abbreviation bytes this gives 6 + 4 = 10, which puts
        // the second header at 44 + 10 = 54.
        return timecnt * timeSize + timecnt + typecnt * 6 + charcnt + leapcnt * (timeSize + 4) + isstdcnt
            + isutcnt;
    }
};

std::optional<TzifCounts> countsAt(const std::string& data, std::size_t offset)
{
    if (data.size() < offset + HeaderSize || data.compare(offset, 4, "TZif") != 0)
        return std::nullopt;
    const std::size_t c = offset + 20;
    return TzifCounts {bigEndian(data, c, 4), bigEndian(data, c + 4, 4), bigEndian(data, c + 8, 4),
        bigEndian(data, c + 12, 4), bigEndian(data, c + 16, 4), bigEndian(data, c + 20, 4)};
}

} // namespace

std::optional<long long> ReadTzifLastTransition(const std::filesystem::path& file)
{
    const auto changes = ReadTzifChanges(file);
    if (!changes || changes->instants.empty())
        return std::nullopt;
    return changes->instants.back();
}

long TzifChanges::offsetAt(long long instant) const
{
    // An instant equal to a change already has the new offset. With instants 100 and 200, 99 gives
    // initialOffset, 150 gives offsets[0] and 200 gives offsets[1].
    const auto next = std::upper_bound(instants.begin(), instants.end(), instant);
    return next == instants.begin() ? initialOffset
                                    : offsets[static_cast<std::size_t>(next - instants.begin() - 1)];
}

std::optional<TzifChanges> ReadTzifChanges(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto first = countsAt(data, 0);
    if (!first || data[4] == '\0')
        return std::nullopt;
    const std::uint64_t second = HeaderSize + first->dataSize(4);
    const auto counts = countsAt(data, second);
    // This one size check covers the block reads below; type 0 is read unconditionally, so one
    // type must exist.
    if (!counts || counts->typecnt == 0 || data.size() < second + HeaderSize + counts->dataSize(8))
        return std::nullopt;
    // Transition times, then the type of each, then the types (a 4-byte offset, a flag and an
    // abbreviation index each).
    const std::uint64_t times = second + HeaderSize;
    const std::uint64_t typeIndices = times + counts->timecnt * 8;
    const std::uint64_t types = typeIndices + counts->timecnt;
    const auto offsetOfType = [&](std::uint64_t type) {
        return static_cast<long>(static_cast<std::int32_t>(bigEndian(data, types + type * 6, 4)));
    };
    TzifChanges changes;
    // Instants before the first change have the first type.
    changes.initialOffset = offsetOfType(0);
    for (std::uint64_t i = 0; i < counts->timecnt; ++i) {
        const auto type = static_cast<unsigned char>(data[typeIndices + i]);
        if (type >= counts->typecnt)
            return std::nullopt;
        const auto instant
            = static_cast<long long>(static_cast<std::int64_t>(bigEndian(data, times + i * 8, 8)));
        // offsetAt searches by bisection and ReadTzifLastTransition takes the last entry, so the
        // instants must strictly ascend.
        if (!changes.instants.empty() && instant <= changes.instants.back())
            return std::nullopt;
        changes.instants.push_back(instant);
        changes.offsets.push_back(offsetOfType(type));
    }
    return changes;
}

} // namespace tzcsv
