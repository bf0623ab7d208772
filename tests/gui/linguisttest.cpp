/*
 * Checks the shared texts looked up through the Linguist context against the translation the
 * fixture installs. Fixed keys are compared with their English wording, an unknown key must come
 * back unchanged, and the home page choices are tied to the default that the settings report.
 */
#include "gui/linguist.h"

#include "gui/settings.h"

#include "shippedtranslation.h"
#include "support/settingsscope.h"

#include <QCoreApplication>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The translation that ships inside the program, installed as the client installs it.
class LinguistTest : public ::testing::Test
{
protected:
    // Held for the whole test, since lookups would otherwise give back the bare keys.
    talvessa::test::ShippedTranslation m_translation;
};

TEST_F(LinguistTest, TheClassNameIsTheContext)
{
    EXPECT_STREQ(Linguist::staticMetaObject.className(), "Linguist");
    EXPECT_EQ(Linguist::tr("Save"), QCoreApplication::translate("Linguist", "Save"));
}

TEST_F(LinguistTest, SharedTextsTheCoreLibraryReadsItself)
{
    const struct
    {
        const char* key;
        const char* english;
    } cases[] = {
        {"QDateTimeFormat", "yyyy-MM-dd HH:mm:ss"},
        {"QDateFormat", "yyyy-MM-dd"},
        {"Pictures", "Pictures"},
        {"CreationDate", "Creation Date"},
        {"Ok", "&OK"},
        {"P10BL", "Enter "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Linguist::tr(c.key), QString::fromUtf8(c.english));
    }
}

TEST_F(LinguistTest, UnknownKeyGivesTheKeyItself)
{
    EXPECT_EQ(Linguist::tr("NoSuchSharedText"), "NoSuchSharedText");
}

TEST_F(LinguistTest, HomePageChoicesAreFiveDistinctAddresses)
{
    // A set drops duplicates, so its size reaches 5 only if all addresses differ.
    QSet<QString> addresses;
    for (int i = 1; i <= 5; ++i) {
        const QString address = Linguist::tr(QString("HomePageChoice%1Url").arg(i).toLatin1().constData());
        SCOPED_TRACE(address.toStdString());
        EXPECT_TRUE(address.startsWith("https://"));
        addresses.insert(address);
    }
    EXPECT_EQ(addresses.size(), 5);

    // Opened before the settings are read, so the first choice must be the address reported
    // without this test storing one.
    talvessa::test::SettingsScope scope;
    EXPECT_EQ(Settings().getHomePageUrl(), Linguist::tr("HomePageChoice1Url"));
}

} // namespace
