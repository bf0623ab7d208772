// The application object's shield: a standard exception escaping an event handler becomes one
// warning and the event counts as not handled; anything else passes on.

#include "client/component/abstractapplication.h"

#include "support/logcapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct ShieldCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing.
    void (*raise)();
    const char* warning;
};

// Checks that a type derived from std::length_error is reported under the name of its base.
class CryptoLikeLengthError : public std::length_error
{
public:
    CryptoLikeLengthError()
        : std::length_error("bad key size")
    { }
};

// Only length_error and what derives from it keep a prefix of their own; the other standard
// exceptions are expected under std::exception. The last row checks that percent signs in the text
// are not taken as placeholders.
const ShieldCase shieldCases[] = {
    {"length_error", [] { throw std::length_error("bad pass size"); }, "std::length_error: bad pass size"},
    {"derived length_error", [] { throw CryptoLikeLengthError(); }, "std::length_error: bad key size"},
    {"out_of_range", [] { throw std::out_of_range("stoi"); }, "std::exception: stoi"},
    {"runtime_error", [] { throw std::runtime_error("EVP_DecryptFinal_ex"); },
        "std::exception: EVP_DecryptFinal_ex"},
    {"percent signs", [] { throw std::invalid_argument("100% %1 %s"); }, "std::exception: 100% %1 %s"},
};

} // namespace

TEST(AbstractApplication, StandardExceptionsBecomeOneWarning)
{
    for (const ShieldCase& testCase : shieldCases) {
        SCOPED_TRACE(testCase.name);
        talvessa::test::LogCapture capture;
        const bool handled = AbstractApplication::shielded([&]() -> bool {
            testCase.raise();
            return true;
        });
        // Every raise throws before the handler's return true, so false can come only from the
        // shield.
        EXPECT_FALSE(handled);
        EXPECT_EQ(capture.qtTexts(QtWarningMsg), QStringList {QString::fromUtf8(testCase.warning)});
        // Counts all captured lines, so a second message of another kind fails the case too.
        EXPECT_EQ(capture.lines().size(), 1u);
    }
}

TEST(AbstractApplication, ResultOfAnUntroubledDeliveryPassesThrough)
{
    talvessa::test::LogCapture capture;
    // A false result looks the same as a caught exception; the empty log is what tells them apart.
    EXPECT_TRUE(AbstractApplication::shielded([] { return true; }));
    EXPECT_FALSE(AbstractApplication::shielded([] { return false; }));
    EXPECT_TRUE(capture.lines().empty());
}

TEST(AbstractApplication, OtherExceptionsPassOn)
{
    // Neither int nor std::string derives from std::exception, so each must come out with its type
    // unchanged.
    EXPECT_THROW(AbstractApplication::shielded([]() -> bool { throw 42; }), int);
    EXPECT_THROW(AbstractApplication::shielded([]() -> bool { throw std::string("text"); }), std::string);
}
