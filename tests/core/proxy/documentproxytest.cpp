/*
 * Checks how a writer fills a document on construction and when a reader calls a document valid.
 * The writer changes the message passed to it, so the tests look at the message itself and then
 * put a reader on it. The initialization value decides between leaving the document alone, filling
 * it with granted or denied rights, and merely creating a descriptor.
 */
#include "core/proxy/documentreader.h"
#include "core/proxy/documentwriter.h"

#include "database/lib/dbtimestamp.h"

#include "document3.pb.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

using qelt::data::Document;

TEST(DocumentWriter, GrantedFillsEveryFieldOfANewDocument)
{
    // The clock is read before and after the writer is built, so the creation date can be checked
    // against a range without a fixed time.
    const auto before = boost::posix_time::microsec_clock::universal_time();
    Document document;
    DocumentWriter writer(document, DocumentProxy::InitializeGranted);
    const auto after = boost::posix_time::microsec_clock::universal_time();

    EXPECT_EQ(document.document_id(), INT_MIN);
    EXPECT_EQ(document.document_user_id(), INT_MIN);
    EXPECT_EQ(document.document_folder_id(), INT_MIN);
    EXPECT_TRUE(document.has_document_name());
    EXPECT_EQ(document.document_name(), "");
    EXPECT_TRUE(document.has_document_description());
    EXPECT_TRUE(document.has_document_body());
    EXPECT_TRUE(document.has_document_properties());
    EXPECT_EQ(document.document_properties(), 0);
    EXPECT_TRUE(document.has_document_body_format());
    // Both dates must be the same text, which two separate clock readings could not ensure.
    EXPECT_EQ(document.document_creation_date(), document.document_modification_date());
    const DbTimestamp created(document.document_creation_date());
    ASSERT_TRUE(created.isValid());
    EXPECT_GE(created.toPosixTime(), before);
    EXPECT_LE(created.toPosixTime(), after);
    EXPECT_FALSE(document.has_sys_period());

    const auto& d = document.document_security_descriptor();
    EXPECT_EQ(d.active(), 0xFFFF);
    EXPECT_EQ(d.permissions(), 0xFFFF);
    EXPECT_EQ(d.expiration_date(), "9999-12-31 00:00:00");
    EXPECT_TRUE(d.has_password());
    // The id is still INT_MIN here, so a document without a real id already counts as valid.
    EXPECT_TRUE(DocumentReader(document).isValid());
}

// The stored dates keep the microseconds of the clock reading.
TEST(DocumentWriter, DatesKeepMicroseconds)
{
    // A reading on a whole second has no fraction to measure, so up to five documents are tried.
    // The first one with a fraction settles the test and returns.
    for (int attempt = 0; attempt < 5; ++attempt) {
        Document document;
        DocumentWriter writer(document, DocumentProxy::InitializeDenied);
        const DbTimestamp created(document.document_creation_date());
        if (created.toPosixTime().time_of_day().fractional_seconds() == 0)
            continue; // a reading on a whole second is written without a fraction
        // Only the length is compared, 26 characters with six digits of fraction, because the time
        // itself differs on each run.
        EXPECT_EQ(document.document_creation_date().size(), std::string("2024-03-05 14:22:01.250000").size());
        // Denied sets an expiration date far in the past and clears the active word, where granted
        // uses the far future and sets bits.
        EXPECT_EQ(document.document_security_descriptor().expiration_date(), "1400-01-01 00:00:00");
        EXPECT_EQ(document.document_security_descriptor().active(), 0);
        return;
    }
    FAIL() << "every clock reading fell on a whole second";
}

// An initialization value and what the writer should leave behind for it.
struct FillCase
{
    const char* name;
    int initialization;
    bool documentFilled;
    bool descriptorCreated;
    bool valid;
};

TEST(DocumentWriter, InitializationDecidesWhatIsFilled)
{
    // The value 3 is neither granted nor denied. The document's own fields are filled and a
    // descriptor is created, but the descriptor stays empty, so the document is not valid.
    const FillCase cases[] = {
        {"None", 0, false, false, false},
        {"Granted", 1, true, true, true},
        {"Denied", 2, true, true, true},
        {"Other", 3, true, true, false},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        DocumentWriter writer(document, static_cast<DocumentProxy::Initialization>(c.initialization));
        EXPECT_EQ(document.has_document_id(), c.documentFilled);
        EXPECT_EQ(document.has_document_body_format(), c.documentFilled);
        EXPECT_EQ(document.has_document_security_descriptor(), c.descriptorCreated);
        EXPECT_EQ(DocumentReader(document).isValid(), c.valid);
    }
}

// For such a value a descriptor that is already there is neither replaced nor completed: its
// permissions stay 0x181 and its active word stays unset.
TEST(DocumentWriter, KeepsAnExistingDescriptorForOtherValues)
{
    Document document;
    document.mutable_document_security_descriptor()->set_permissions(0x181);
    DocumentWriter writer(document, static_cast<DocumentProxy::Initialization>(3));
    EXPECT_EQ(document.document_security_descriptor().permissions(), 0x181);
    EXPECT_FALSE(document.document_security_descriptor().has_active());
}

struct ValidityCase
{
    const char* name;
    std::function<void(Document&)> change;
    bool valid;
};

// Starts from a complete document and removes one field per row. The id and the password may be
// missing; each of the other fields removed here makes the document invalid.
TEST(DocumentReader, IsValidTestsPresenceOnly)
{
    const ValidityCase cases[] = {
        {"Complete", [](Document&) {}, true},
        {"WithoutPasscode",
            [](Document& d) { d.mutable_document_security_descriptor()->clear_password_enum(); }, true},
        {"WithoutId", [](Document& d) { d.clear_document_id_enum(); }, true},
        {"WithoutBodyFormat", [](Document& d) { d.clear_document_body_format_enum(); }, false},
        {"WithoutName", [](Document& d) { d.clear_document_name_enum(); }, false},
        {"WithoutDescriptor", [](Document& d) { d.clear_document_security_descriptor_enum(); }, false},
        {"WithoutRegion",
            [](Document& d) { d.mutable_document_security_descriptor()->clear_active_region_enum(); }, false},
        {"WithoutExpirationAction",
            [](Document& d) { d.mutable_document_security_descriptor()->clear_expiration_action_enum(); },
            false},
    };
    for (const ValidityCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        DocumentWriter writer(document, DocumentProxy::InitializeGranted);
        c.change(document);
        EXPECT_EQ(DocumentReader(document).isValid(), c.valid);
    }
}

} // namespace
