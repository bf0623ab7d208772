/*
 * Checks the folder key reader in the same way as its document key counterpart: unset values, bit
 * tests, display texts and equality. Messages are filled by hand and read through a reader that
 * stays bound to them, so later changes to the message show through. The main difference from
 * document keys is the narrower permission range, and one test puts the same descriptor into both
 * kinds of key to show it.
 */
#include "core/proxy/documentkeyreader.h"
#include "core/proxy/folderkeyreader.h"

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using qelt::data::FolderKey;

TEST(FolderKeyReader, KeyWithoutDescriptorReadsAsUnset)
{
    FolderKey key;
    // The holder exists but has only a last name. The id must still read as INT_MIN, and the
    // display name stays empty because the first name is missing.
    key.mutable_folder_key_user()->set_user_last_name("Berg");
    const FolderKeyReader reader(key);

    EXPECT_EQ(reader.folderId(), INT_MIN);
    EXPECT_EQ(reader.folderName(), "");
    EXPECT_EQ(reader.userId(), INT_MIN);
    EXPECT_EQ(reader.ownerId(), INT_MIN);
    // Goes through all 32 valid indexes, so no bit of either word may read as set while the
    // descriptor is missing.
    for (int bit = 0; bit < 32; ++bit) {
        EXPECT_FALSE(reader.active(static_cast<FolderKeyProxy::Active>(bit)));
        EXPECT_FALSE(reader.permission(static_cast<FolderKeyProxy::Permission>(bit)));
    }
    EXPECT_EQ(reader.activeFrom(), "");
    EXPECT_EQ(reader.activeTo(), "");
    EXPECT_EQ(reader.activeRegion(), "");
    EXPECT_EQ(reader.expirationDate(), "");
    EXPECT_EQ(reader.password(), "");
    EXPECT_EQ(reader.sessionDuration(), 0);
    EXPECT_EQ(reader.activeHoursDisplay(), "");
    EXPECT_EQ(reader.sessionDurationDisplay(), "");
    EXPECT_EQ(reader.expirationDateDisplay(), "");
    EXPECT_EQ(reader.creationDateDisplay(), "");
    EXPECT_TRUE(reader.noPermissions());
    EXPECT_TRUE(reader.inactive());
    EXPECT_EQ(reader.userDisplayName(), "");
    // The same address means that the reader refers to the caller's key, which must therefore live
    // at least as long as the reader.
    EXPECT_EQ(&static_cast<const FolderKey&>(reader), &key);
}

// One pair of words, with the answers expected from a folder key and from a document key that
// carry the same descriptor.
struct MaskCase
{
    const char* name;
    int active;
    int permissions;
    bool folderInactive;
    bool folderNoPermissions;
    bool documentNoPermissions;
};

// The folder key counts permission bits 0 to 6, the document key bits 0 to 11.
TEST(FolderKeyReader, PermissionMaskDiffersFromTheDocumentKey)
{
    // 0x80 is bit 7, which lies outside the folder's range but inside the document's, so the first
    // row is the one where the two kinds disagree. The folder key there is also inactive although
    // all its active bits are set: without a permission that counts, it is never active. In the
    // last two rows 0x41 grants bits 0 and 6, and the key is inactive only for lack of a weekday
    // (0x1FFF) or of the switch in bit 0 (0xFFFFE).
    const MaskCase cases[] = {
        {"OnlyBit7", 0xFFFFF, 0x80, true, true, false},
        {"SearchOnly", 0xFFFFF, 0x40, false, false, false},
        {"ViewOnly", 0xFFFFF, 0x01, false, false, false},
        {"NoWeekday", 0x1FFF, 0x41, true, false, false},
        {"SwitchedOff", 0xFFFFE, 0x41, true, false, false},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        FolderKey folderKey;
        folderKey.mutable_folder_key_security_descriptor()->set_active(c.active);
        folderKey.mutable_folder_key_security_descriptor()->set_permissions(c.permissions);
        qelt::data::DocumentKey documentKey;
        // Copying the whole descriptor ensures that any difference in the answers comes from the
        // readers and not from the data.
        documentKey.mutable_document_key_security_descriptor()->CopyFrom(
            folderKey.folder_key_security_descriptor());

        EXPECT_EQ(FolderKeyReader(folderKey).inactive(), c.folderInactive);
        EXPECT_EQ(FolderKeyReader(folderKey).noPermissions(), c.folderNoPermissions);
        EXPECT_EQ(DocumentKeyReader(documentKey).noPermissions(), c.documentNoPermissions);
    }
}

// Without a descriptor any index gives false; once the permission word is set, an index past 31
// throws. Both 32, the first one out of range, and 40 are tried.
TEST(FolderKeyReader, BitIndexAboveThirtyOneThrowsWhenTheWordIsSet)
{
    FolderKey key;
    EXPECT_FALSE(FolderKeyReader(key).permission(static_cast<FolderKeyProxy::Permission>(40)));
    key.mutable_folder_key_security_descriptor()->set_permissions(0x41);
    EXPECT_THROW(
        FolderKeyReader(key).permission(static_cast<FolderKeyProxy::Permission>(40)), std::out_of_range);
    EXPECT_THROW(
        FolderKeyReader(key).permission(static_cast<FolderKeyProxy::Permission>(32)), std::out_of_range);
}

// Names, hours and duration must read exactly as they do for a document key, so a change to one
// kind's texts has to be made to the other's as well.
TEST(FolderKeyReader, TextsAreTheDocumentKeysTwins)
{
    FolderKey key;
    key.mutable_folder_key_user()->set_user_first_name("Anna");
    // An empty middle name must not leave a double space or a trailing one in the texts below.
    key.mutable_folder_key_user()->set_user_middle_name("");
    key.mutable_folder_key_user()->set_user_last_name("Berg");
    key.mutable_folder_key_owner()->set_user_first_name("Carl");
    key.mutable_folder_key_owner()->set_user_middle_name("D.");
    key.mutable_folder_key_owner()->set_user_last_name("Eck");
    auto* d = key.mutable_folder_key_security_descriptor();
    d->set_active_from("09:00:00");
    d->set_active_to("17:30:00");
    // 5400 seconds are an hour and a half, no whole number of hours, and so are shown in minutes.
    d->set_session_duration(5400);
    const FolderKeyReader reader(key);

    EXPECT_EQ(reader.userDisplayName(), "Anna Berg");
    EXPECT_EQ(reader.userDisplayNameAlphabetical(), "Berg, Anna");
    EXPECT_EQ(reader.ownerDisplayName(), "Carl D. Eck");
    EXPECT_EQ(reader.ownerDisplayNameAlphabetical(), "Eck, Carl D.");
    EXPECT_EQ(reader.activeHoursDisplay(), "09:00 AM - 05:30 PM");
    EXPECT_EQ(reader.sessionDurationDisplay(), "90 minutes");

    // Changed after the reader was built: the same reader now gives empty names, so it forms its
    // texts from the key on each call and keeps no copy.
    key.mutable_folder_key_user()->set_user_first_name("");
    EXPECT_EQ(reader.userDisplayName(), "");
    EXPECT_EQ(reader.userDisplayNameAlphabetical(), "");
}

// The starting point of the equality cases, built anew on each call so that changing one key
// leaves the other as it was.
FolderKey FullKey()
{
    FolderKey key;
    key.mutable_folder_key_folder()->set_folder_id(7);
    key.mutable_folder_key_folder()->set_folder_name("Plans");
    key.mutable_folder_key_user()->set_user_id(3);
    key.mutable_folder_key_user()->set_user_first_name("Anna");
    key.mutable_folder_key_user()->set_user_middle_name("K.");
    key.mutable_folder_key_user()->set_user_last_name("Berg");
    key.mutable_folder_key_owner()->set_user_id(4);
    key.set_folder_key_description("shared");
    key.set_folder_key_properties(1);
    key.set_folder_key_creation_date("2024-01-01 00:00:00");
    auto* d = key.mutable_folder_key_security_descriptor();
    // The switch, all months and all weekdays are set, so a case can take out a single day.
    d->set_active(0xFFFFF);
    d->set_active_from("09:00:00");
    d->set_active_to("17:00:00");
    d->set_active_region("Europe/London");
    d->set_session_duration(3600);
    d->set_expiration_date("2030-01-01 00:00:00");
    d->set_password("");
    // Bits 0 and 6, the lowest and the highest that count for a folder. One case clears bit 6,
    // another adds bit 7.
    d->set_permissions(0x41);
    d->set_audits(0);
    d->set_expiration_action(0);
    return key;
}

// One change to a full folder key, and whether the two keys should still compare as equal.
struct KeyEqualityCase
{
    const char* name;
    std::function<void(FolderKey&)> change;
    bool equal;
};

class FolderKeyReaderEquality : public ::testing::TestWithParam<KeyEqualityCase>
{
};

// Only the right key is changed, so each row shows the effect of a single field, and both
// operators must agree on it.
TEST_P(FolderKeyReaderEquality, ComparesWhatTheReaderSees)
{
    const KeyEqualityCase& c = GetParam();
    const FolderKey left = FullKey();
    FolderKey right = FullKey();
    c.change(right);
    EXPECT_EQ(FolderKeyReader(left) == FolderKeyReader(right), c.equal);
    EXPECT_EQ(FolderKeyReader(left) != FolderKeyReader(right), !c.equal);
}

// The owner, properties, creation date, audits and expiration action do not count. 0xC1 is 0x41
// with bit 7 added, which is outside the folder's range and ignored, while 0x01 loses bit 6 and
// makes the keys differ. The holder's name, the folder's name, an active weekday and the password
// do count. A field newly added to the comparison needs a row here and a value in FullKey.
INSTANTIATE_TEST_SUITE_P(Changes, FolderKeyReaderEquality,
    ::testing::Values(KeyEqualityCase {"Nothing", [](FolderKey&) {}, true},
        KeyEqualityCase {"Owner", [](FolderKey& k) { k.mutable_folder_key_owner()->set_user_id(5); }, true},
        KeyEqualityCase {"Properties", [](FolderKey& k) { k.set_folder_key_properties(0); }, true},
        KeyEqualityCase {"CreationDate", [](FolderKey& k) { k.clear_folder_key_creation_date_enum(); }, true},
        KeyEqualityCase {
            "Audits", [](FolderKey& k) { k.mutable_folder_key_security_descriptor()->set_audits(4); }, true},
        KeyEqualityCase {"ExpirationAction",
            [](FolderKey& k) { k.mutable_folder_key_security_descriptor()->set_expiration_action(2); }, true},
        KeyEqualityCase {"PermissionBit7",
            [](FolderKey& k) { k.mutable_folder_key_security_descriptor()->set_permissions(0xC1); }, true},
        KeyEqualityCase {"PermissionBit6",
            [](FolderKey& k) { k.mutable_folder_key_security_descriptor()->set_permissions(0x01); }, false},
        KeyEqualityCase {"HolderMiddleName",
            [](FolderKey& k) { k.mutable_folder_key_user()->set_user_middle_name(""); }, false},
        KeyEqualityCase {"FolderName",
            [](FolderKey& k) { k.mutable_folder_key_folder()->set_folder_name("Other"); }, false},
        KeyEqualityCase {"ActiveSaturday",
            [](FolderKey& k) { k.mutable_folder_key_security_descriptor()->set_active(0x7FFFF); }, false},
        KeyEqualityCase {"Passcode",
            [](FolderKey& k) { k.mutable_folder_key_security_descriptor()->set_password("X"); }, false}),
    [](const ::testing::TestParamInfo<KeyEqualityCase>& info) { return std::string(info.param.name); });

} // namespace
