// Writes the time-zone database of the client: one line of Boost.Date_Time's time-zone CSV for
// every region of a zoneinfo tree (Debian's tzdata), made from the POSIX rule that ends each
// zone file, then the changes the file lists since 1970 that its rule does not give (the format
// is described in core/lib/timezonedatabase.h). Prints which regions it swapped, listed beyond
// 2038 or left out, so that the build log says so.
//
//   talvessa_tzcsv <zoneinfo directory> <output file>

#include "tzcsv/boostcsv.h"
#include "tzcsv/listedchanges.h"
#include "tzcsv/posixzone.h"
#include "tzcsv/tzif.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Zone files list their changes up to the end of 32-bit time (2038-01-19), where zic may also
// place a last entry of its own; a list that goes on beyond holds irregular changes.
constexpr long long EndOfListedChanges = 2147483647;

// The changes are listed from 1970 on, the years the zones of zone1970.tab are kept for: every
// instant since then has the clock the zone file gives it.
constexpr long long ListedSince = 0;

// Every zone file below the root whose name has an area and a location ("Europe/Paris",
// "America/Argentina/Salta"); the "posix" and "right" copies of the tree are skipped.
std::vector<std::pair<std::string, fs::path>> regionFiles(const fs::path& root, std::error_code& ec)
{
    std::vector<std::pair<std::string, fs::path>> files;
    fs::recursive_directory_iterator it(root, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(root);
        const std::string name = relative.generic_string();
        if (it.depth() == 0 && it->is_directory() && (name == "posix" || name == "right")) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code fileError;
        if (it.depth() == 0 || !it->is_regular_file(fileError))
            continue;
        files.emplace_back(name, it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <zoneinfo directory> <output file>\n";
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path output = argv[2];

    std::error_code ec;
    const auto files = regionFiles(root, ec);
    if (ec) {
        std::cerr << "tzcsv: cannot read " << root << ": " << ec.message() << '\n';
        return 1;
    }

    std::vector<std::string> lines;
    std::vector<std::string> listedLines;
    std::vector<std::string> notes;
    int withDaylightSaving = 0;
    std::size_t listedChanges = 0;
    for (const auto& [region, path] : files) {
        std::string error;
        const auto footer = tzcsv::ReadTzifFooter(path, &error);
        if (!footer) {
            if (error != "not a TZif file")
                notes.push_back("left out " + region + ": " + error);
            continue;
        }
        const auto changes = tzcsv::ReadTzifChanges(path);
        if (!changes) {
            notes.push_back("left out " + region + ": its list of changes cannot be read");
            continue;
        }
        const auto zone = tzcsv::PosixZone::parse(*footer, &error);
        if (!zone) {
            notes.push_back("left out " + region + ": unreadable rule \"" + *footer + "\" (" + error + ")");
            continue;
        }
        const tzcsv::CsvLine line = tzcsv::ToBoostCsvLine(region, *zone);
        switch (line.outcome) {
        case tzcsv::CsvLine::Outcome::LeftOut:
            notes.push_back("left out " + region + ": " + line.reason + " in \"" + *footer + "\"");
            continue;
        case tzcsv::CsvLine::Outcome::WrittenSwapped:
            notes.push_back("wrote " + region + " with standard and daylight time swapped: " + line.reason
                + " in \"" + *footer + "\"");
            break;
        case tzcsv::CsvLine::Outcome::Written:
            break;
        }
        if (zone->hasDaylightSaving)
            ++withDaylightSaving;
        lines.push_back(line.text);
        // The rule stands for the years its file lists only where it gives the same changes;
        // where it does not (rules changed since 1970, Ramadan, changes set year by year), the
        // file's changes are listed up to where the rule joins them.
        std::string problem;
        if (const auto listed = tzcsv::ChangesToList(*changes, *zone, ListedSince, &problem)) {
            listedLines.push_back(tzcsv::ToListedChangesLine(region, *listed));
            listedChanges += listed->changes.size();
            if (!listed->changes.empty() && listed->changes.back().first > EndOfListedChanges)
                notes.push_back("listed the irregular changes of " + region + " beyond 2038");
        }
        if (!problem.empty())
            notes.push_back("listed " + region + " with a fault: " + problem);
    }

    if (lines.empty()) {
        std::cerr << "tzcsv: no zone files found below " << root << '\n';
        return 1;
    }

    // Written beside the target and renamed, so that a failed run never leaves half a file.
    const fs::path partial = output.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << tzcsv::BoostCsvHeader() << '\n';
        for (const std::string& line : lines)
            out << line << '\n';
        if (!listedLines.empty()) {
            out << tzcsv::ListedChangesHeader() << '\n';
            for (const std::string& line : listedLines)
                out << line << '\n';
        }
        out.close();
        if (!out) {
            std::cerr << "tzcsv: cannot write " << partial << '\n';
            return 1;
        }
    }
    fs::rename(partial, output, ec);
    if (ec) {
        std::cerr << "tzcsv: cannot rename " << partial << " to " << output << ": " << ec.message() << '\n';
        return 1;
    }

    std::cout << "tzcsv: wrote " << lines.size() << " regions, " << withDaylightSaving
              << " with daylight saving, " << listedLines.size() << " with " << listedChanges
              << " changes listed since 1970, to " << output.string() << '\n';
    for (const std::string& note : notes)
        std::cout << "tzcsv: " << note << '\n';
    return 0;
}
