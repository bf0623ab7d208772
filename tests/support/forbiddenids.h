#pragma once

#include <QString>

#include <climits>
#include <string>
#include <vector>

namespace talvessa::test {

// A record of a hostile listing: the id the server names it by and its name.
struct ListedRecord
{
    int id;
    std::string name;
};

// A listing that carries, beside the one record "Plan" under id 50, records under ids the server
// may not send or a second record under its id; `logged` is the warning the listing writes once
// for them, after its own name and ": ".
struct ForbiddenIdCase
{
    const char* name;
    std::vector<ListedRecord> records;
    QString logged;
};

inline std::vector<ForbiddenIdCase> forbiddenIdCases()
{
    const QString invalid = QStringLiteral("record(s) under an id the server may not send");
    return {
        {"null id", {{50, "Plan"}, {INT_MIN, "Ghost"}}, "1 " + invalid + " (the first -2147483648)"},
        {"root marker", {{INT_MIN + 1, "Ghost"}, {50, "Plan"}}, "1 " + invalid + " (the first -2147483647)"},
        {"id 0", {{50, "Plan"}, {0, "Ghost"}}, "1 " + invalid + " (the first 0)"},
        {"negative ids", {{-5, "Ghost"}, {50, "Plan"}, {-6, "Shade"}}, "2 " + invalid + " (the first -5)"},
        {"one id twice", {{50, "Plan"}, {50, "Plan"}},
            QStringLiteral("1 record(s) under an id already listed (the first 50)")},
    };
}

} // namespace talvessa::test
