// Texts shown on the machine's local clock. These run in their own test entries with TZ set.
#include "core/proxy/documentkeyreader.h"
#include "core/proxy/folderkeyreader.h"

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

bool LocalZoneIs(const char* zone)
{
    const char* tz = std::getenv("TZ");
    return tz && std::string(tz) == zone;
}

TEST(LocalClockUtc, FolderKeyExpiryDropsTheFraction)
{
    ASSERT_TRUE(LocalZoneIs("UTC"));
    qelt::data::FolderKey key;
    key.mutable_folder_key_security_descriptor()->set_expiration_date("2030-06-01 12:00:00.500000");
    key.set_folder_key_creation_date("2030-06-01 12:00:00.500000");
    EXPECT_EQ(FolderKeyReader(key).expirationDateDisplay(), "2030-06-01 12:00:00");
    EXPECT_EQ(FolderKeyReader(key).creationDateDisplay(), "2030-06-01 12:00:00.500000");
}

TEST(LocalClockUtc, DocumentKeyTextsUseTheirForms)
{
    ASSERT_TRUE(LocalZoneIs("UTC"));
    qelt::data::DocumentKey key;
    key.mutable_document_key_security_descriptor()->set_expiration_date("2030-06-01 12:00:00.500000");
    key.set_document_key_creation_date("2024-03-05 14:22:01");
    key.set_document_key_document_revision("2024-03-05 14:22:01.25");
    const DocumentKeyReader reader(key);
    EXPECT_EQ(reader.expirationDateDisplay(), "2030-06-01 12:00:00.500000");
    EXPECT_EQ(reader.creationDateDisplay(), "2024-03-05 14:22:01");
    EXPECT_EQ(reader.documentRevisionDisplay(), "2024-03-05 14:22:01");
    EXPECT_EQ(reader.documentRevisionToolTip(), "2024-03-05 14:22:01.250000");
}

TEST(LocalClockNewYork, TextsAreConvertedToTheMachinesZone)
{
    ASSERT_TRUE(LocalZoneIs("America/New_York"));
    qelt::data::FolderKey folderKey;
    folderKey.mutable_folder_key_security_descriptor()->set_expiration_date("2030-07-01 12:00:00");
    EXPECT_EQ(FolderKeyReader(folderKey).expirationDateDisplay(), "2030-07-01 08:00:00");

    qelt::data::DocumentKey documentKey;
    documentKey.set_document_key_document_revision("2024-01-15 12:00:00");
    EXPECT_EQ(DocumentKeyReader(documentKey).documentRevisionDisplay(), "2024-01-15 07:00:00");
}

// The local conversion cannot take instants before 1970; a display text is then empty.
TEST(LocalClockNewYork, DatesBefore1970NeverThrowOutOfADisplayText)
{
    ASSERT_TRUE(LocalZoneIs("America/New_York"));
    qelt::data::DocumentKey documentKey;
    documentKey.mutable_document_key_security_descriptor()->set_expiration_date("1400-01-01 00:00:00");
    documentKey.set_document_key_creation_date("1969-12-31 23:59:59");
    documentKey.set_document_key_document_revision("1400-01-01 00:00:00");
    qelt::data::FolderKey folderKey;
    folderKey.mutable_folder_key_security_descriptor()->set_expiration_date("1400-01-01 00:00:00");
    folderKey.set_folder_key_creation_date("1969-07-20 20:17:40");

    const DocumentKeyReader document(documentKey);
    const FolderKeyReader folder(folderKey);
    std::string text = "unset";
    EXPECT_NO_THROW(text = document.expirationDateDisplay());
    EXPECT_EQ(text, "");
    EXPECT_NO_THROW(text = document.creationDateDisplay());
    EXPECT_EQ(text, "");
    EXPECT_NO_THROW(text = document.documentRevisionDisplay());
    EXPECT_EQ(text, "");
    EXPECT_NO_THROW(text = document.documentRevisionToolTip());
    EXPECT_EQ(text, "");
    EXPECT_NO_THROW(text = folder.expirationDateDisplay());
    EXPECT_EQ(text, "");
    EXPECT_NO_THROW(text = folder.creationDateDisplay());
    EXPECT_EQ(text, "");
}

} // namespace
