#include "core/proxy/documentkeyreader.h"
#include "core/proxy/documentkeywriter.h"
#include "core/proxy/folderkeyreader.h"
#include "core/proxy/folderkeywriter.h"

#include "support/logcapture.h"

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using qelt::data::DocumentKey;
using qelt::data::FolderKey;

// Which parts of a key one setter call creates.
struct Created
{
    bool object;
    bool user;
    bool descriptor;
};

struct DocumentSetterCase
{
    const char* name;
    std::function<void(DocumentKeyWriter&)> set;
    Created created;
    std::function<bool(const DocumentKey&)> written;
};

class DocumentKeyWriterSetters : public ::testing::TestWithParam<DocumentSetterCase>
{
};

TEST_P(DocumentKeyWriterSetters, CreateOnlyTheSubRecordTheyWriteInto)
{
    const DocumentSetterCase& c = GetParam();
    DocumentKey key;
    DocumentKeyWriter writer(key, DocumentKeyProxy::InitializeNone);
    c.set(writer);

    EXPECT_EQ(key.has_document_key_document(), c.created.object);
    EXPECT_EQ(key.has_document_key_user(), c.created.user);
    EXPECT_EQ(key.has_document_key_security_descriptor(), c.created.descriptor);
    EXPECT_FALSE(key.has_document_key_owner());
    EXPECT_TRUE(c.written(key));
}

INSTANTIATE_TEST_SUITE_P(Setters, DocumentKeyWriterSetters,
    ::testing::Values(
        DocumentSetterCase {"DocumentId", [](auto& w) { w.setDocumentId(7); }, {true, false, false},
            [](const DocumentKey& k) {
                return k.document_key_document().document_id() == 7
                    && !k.document_key_document().has_document_name();
            }},
        DocumentSetterCase {"DocumentName", [](auto& w) { w.setDocumentName("Plan"); }, {true, false, false},
            [](const DocumentKey& k) { return k.document_key_document().document_name() == "Plan"; }},
        DocumentSetterCase {"UserId", [](auto& w) { w.setUserId(0); }, {false, true, false},
            [](const DocumentKey& k) {
                return k.document_key_user().has_user_id() && k.document_key_user().user_id() == 0;
            }},
        DocumentSetterCase {"EmptyMiddleNameIsSet", [](auto& w) { w.setUserMiddleName(""); },
            {false, true, false},
            [](const DocumentKey& k) {
                return k.document_key_user().has_user_middle_name()
                    && !k.document_key_user().has_user_last_name();
            }},
        DocumentSetterCase {"Description", [](auto& w) { w.setDescription(""); }, {false, false, false},
            [](const DocumentKey& k) { return k.has_document_key_description(); }},
        DocumentSetterCase {"Property", [](auto& w) { w.setProperty(DocumentKeyProxy::PropertyNew, true); },
            {false, false, false}, [](const DocumentKey& k) { return k.document_key_properties() == 1; }},
        DocumentSetterCase {"RevisionUnchanged",
            [](auto& w) { w.setDocumentRevision("9999-12-31 00:00:00"); }, {false, false, false},
            [](const DocumentKey& k) { return k.document_key_document_revision() == "9999-12-31 00:00:00"; }},
        DocumentSetterCase {"Monday", [](auto& w) { w.setActiveOnMonday(true); }, {false, false, true},
            [](const DocumentKey& k) {
                const auto& d = k.document_key_security_descriptor();
                return d.has_active() && d.active() == 0x4000 && !d.has_permissions()
                    && !d.has_expiration_date();
            }},
        DocumentSetterCase {"ClearedPermissionIsSet",
            [](auto& w) { w.setPermission(DocumentKeyProxy::PermissionView, false); }, {false, false, true},
            [](const DocumentKey& k) {
                const auto& d = k.document_key_security_descriptor();
                return d.has_permissions() && d.permissions() == 0 && !d.has_active();
            }},
        DocumentSetterCase {"Region", [](auto& w) { w.setActiveRegion("Europe/London"); },
            {false, false, true},
            [](const DocumentKey& k) {
                return k.document_key_security_descriptor().active_region() == "Europe/London";
            }},
        DocumentSetterCase {"Passcode", [](auto& w) { w.setPassword(""); }, {false, false, true},
            [](const DocumentKey& k) { return k.document_key_security_descriptor().has_password(); }},
        DocumentSetterCase {"SessionDuration", [](auto& w) { w.setSessionDuration(5400); },
            {false, false, true},
            [](const DocumentKey& k) {
                return k.document_key_security_descriptor().session_duration() == 5400;
            }},
        DocumentSetterCase {"ExpirationAction",
            [](auto& w) { w.setExpirationAction(DocumentKeyProxy::Action {}); }, {false, false, true},
            [](const DocumentKey& k) {
                return k.document_key_security_descriptor().has_expiration_action();
            }}),
    [](const ::testing::TestParamInfo<DocumentSetterCase>& info) { return std::string(info.param.name); });

struct FolderSetterCase
{
    const char* name;
    std::function<void(FolderKeyWriter&)> set;
    Created created;
    std::function<bool(const FolderKey&)> written;
};

class FolderKeyWriterSetters : public ::testing::TestWithParam<FolderSetterCase>
{
};

TEST_P(FolderKeyWriterSetters, CreateOnlyTheSubRecordTheyWriteInto)
{
    const FolderSetterCase& c = GetParam();
    FolderKey key;
    FolderKeyWriter writer(key);
    c.set(writer);

    EXPECT_EQ(key.has_folder_key_folder(), c.created.object);
    EXPECT_EQ(key.has_folder_key_user(), c.created.user);
    EXPECT_EQ(key.has_folder_key_security_descriptor(), c.created.descriptor);
    EXPECT_FALSE(key.has_folder_key_owner());
    EXPECT_TRUE(c.written(key));
}

INSTANTIATE_TEST_SUITE_P(Setters, FolderKeyWriterSetters,
    ::testing::Values(FolderSetterCase {"FolderId", [](auto& w) { w.setFolderId(9); }, {true, false, false},
                          [](const FolderKey& k) { return k.folder_key_folder().folder_id() == 9; }},
        FolderSetterCase {"FolderName", [](auto& w) { w.setFolderName("Plans"); }, {true, false, false},
            [](const FolderKey& k) { return k.folder_key_folder().folder_name() == "Plans"; }},
        FolderSetterCase {"UserLastName", [](auto& w) { w.setUserLastName("Berg"); }, {false, true, false},
            [](const FolderKey& k) { return k.folder_key_user().user_last_name() == "Berg"; }},
        FolderSetterCase {"Search", [](auto& w) { w.setPermission(FolderKeyProxy::PermissionSearch, true); },
            {false, false, true},
            [](const FolderKey& k) {
                const auto& d = k.folder_key_security_descriptor();
                return d.permissions() == 0x40 && !d.has_active() && !d.has_expiration_date()
                    && FolderKeyReader(k).inactive();
            }},
        FolderSetterCase {"SwitchedOn", [](auto& w) { w.setActive(true); }, {false, false, true},
            [](const FolderKey& k) { return k.folder_key_security_descriptor().active() == 1; }},
        FolderSetterCase {"MarchOnAndOff",
            [](auto& w) {
                w.setActiveDuringMarch(true);
                w.setActiveDuringMarch(false);
            },
            {false, false, true},
            [](const FolderKey& k) {
                const auto& d = k.folder_key_security_descriptor();
                return d.has_active() && d.active() == 0;
            }},
        FolderSetterCase {"ExpirationStoredUnchanged", [](auto& w) { w.setExpirationDate("next year"); },
            {false, false, true},
            [](const FolderKey& k) {
                return k.folder_key_security_descriptor().expiration_date() == "next year";
            }},
        FolderSetterCase {"CreationDateStoredUnchanged",
            [](auto& w) { w.setCreationDate("2024-03-05T14:22:01"); }, {false, false, false},
            [](const FolderKey& k) { return k.folder_key_creation_date() == "2024-03-05T14:22:01"; }},
        FolderSetterCase {"ExpirationAction",
            [](auto& w) { w.setExpirationAction(FolderKeyProxy::ExpirationAction {}); }, {false, false, true},
            [](const FolderKey& k) { return k.folder_key_security_descriptor().has_expiration_action(); }}),
    [](const ::testing::TestParamInfo<FolderSetterCase>& info) { return std::string(info.param.name); });

TEST(FolderKeyWriter, SwitchingOffKeepsTheMonthsAndWeekdays)
{
    FolderKey key;
    key.mutable_folder_key_security_descriptor()->set_active(0xFFFFF);
    FolderKeyWriter(key).setActive(false);
    EXPECT_EQ(key.folder_key_security_descriptor().active(), 0xFFFFE);
}

// An index above 31 throws before anything is created or written.
TEST(KeyWriters, BitIndexAboveThirtyOneLeavesTheKeyUntouched)
{
    {
        DocumentKey key;
        key.set_document_key_description("kept");
        const std::string before = key.SerializeAsString();
        DocumentKeyWriter writer(key, DocumentKeyProxy::InitializeNone);
        EXPECT_THROW(
            writer.setPermission(static_cast<DocumentKeyProxy::Permission>(32), true), std::out_of_range);
        EXPECT_THROW(writer.setActive(static_cast<DocumentKeyProxy::Active>(40), false), std::out_of_range);
        EXPECT_THROW(writer.setAudit(static_cast<DocumentKeyProxy::Audit>(33), true), std::out_of_range);
        EXPECT_THROW(
            writer.setProperty(static_cast<DocumentKeyProxy::Property>(32), true), std::out_of_range);
        EXPECT_FALSE(key.has_document_key_security_descriptor());
        EXPECT_FALSE(key.has_document_key_properties());
        EXPECT_EQ(key.SerializeAsString(), before);
    }
    {
        FolderKey key;
        FolderKeyWriter writer(key);
        EXPECT_THROW(
            writer.setPermission(static_cast<FolderKeyProxy::Permission>(32), true), std::out_of_range);
        EXPECT_THROW(writer.setActive(static_cast<FolderKeyProxy::Active>(32), true), std::out_of_range);
        EXPECT_THROW(writer.setAudit(static_cast<FolderKeyProxy::Audit>(99), true), std::out_of_range);
        EXPECT_THROW(writer.setProperty(static_cast<FolderKeyProxy::Property>(32), true), std::out_of_range);
        EXPECT_EQ(key.ByteSizeLong(), 0u);
    }
    {
        DocumentKey key;
        DocumentKeyWriter writer(key, DocumentKeyProxy::InitializeNone);
        writer.setPermission(static_cast<DocumentKeyProxy::Permission>(31), true);
        EXPECT_EQ(
            static_cast<unsigned int>(key.document_key_security_descriptor().permissions()), 0x80000000u);
    }
}

struct DateCase
{
    const char* text;
    const char* stored;
    bool reported;
};

TEST(DocumentKeyWriter, DatesAreStoredInTheDatabaseForm)
{
    const DateCase cases[] = {
        {"2030-01-01 00:00:00", "2030-01-01 00:00:00", false},
        {"20300101T000000Z", "2030-01-01 00:00:00", false},
        {"2030-01-01 12:00:00.5", "2030-01-01 12:00:00.500000", false},
        {"not a date", "", true},
        {"", "", true},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        talvessa::test::LogCapture log;
        DocumentKey key;
        DocumentKeyWriter writer(key, DocumentKeyProxy::InitializeNone);
        writer.setExpirationDate(c.text);
        writer.setCreationDate(c.text);
        EXPECT_TRUE(key.document_key_security_descriptor().has_expiration_date());
        EXPECT_EQ(key.document_key_security_descriptor().expiration_date(), c.stored);
        EXPECT_EQ(key.document_key_creation_date(), c.stored);
        EXPECT_EQ(log.contains("assertion failed for 'dbTimestamp.isValid()'"), c.reported);
    }
}

TEST(DocumentKeyWriter, InitializationPresetsNothing)
{
    for (auto initialization : {DocumentKeyProxy::InitializeNone, DocumentKeyProxy::InitializeGranted,
             DocumentKeyProxy::InitializeDenied}) {
        SCOPED_TRACE(initialization);
        DocumentKey key;
        DocumentKeyWriter writer(key, initialization);
        EXPECT_EQ(key.ByteSizeLong(), 0u);
    }
}

TEST(KeyWriters, AssignmentCopiesTheReadersKeyAndLeavesItAlone)
{
    DocumentKey source;
    source.set_document_key_description("original");
    source.mutable_document_key_user()->set_user_id(3);
    DocumentKey target;
    target.set_document_key_properties(4);

    DocumentKeyWriter writer(target, DocumentKeyProxy::InitializeNone);
    writer = DocumentKeyReader(source);
    writer.setDescription("copy");

    EXPECT_EQ(source.document_key_description(), "original");
    EXPECT_EQ(target.document_key_description(), "copy");
    EXPECT_EQ(target.document_key_user().user_id(), 3);
    EXPECT_FALSE(target.has_document_key_properties());

    FolderKey folderKey;
    folderKey.set_folder_key_description("self");
    const std::string before = folderKey.SerializeAsString();
    FolderKeyWriter folderWriter(folderKey);
    folderWriter = FolderKeyReader(folderKey);
    EXPECT_EQ(folderKey.SerializeAsString(), before);
}

} // namespace
