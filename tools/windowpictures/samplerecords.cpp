/*
 * Fills the test server's store with a small, connected set of users, folders, documents, keys,
 * messages and groups, and returns the ids and users that the caller needs to find them again. The
 * helpers at the top build single records with the fields that do not vary already set;
 * seedSampleRecords calls them and links the results. Order matters throughout, because a later
 * record refers to earlier ones by the id the store gave them or by a copy read back from the
 * store. Apart from the deleted document's period, the dates are fixed.
 */
#include "samplerecords.h"

#include "database/lib/dbid.h"

#include "support/server/store.h"
#include "support/server/testserver.h"

#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "documentwebpage3.pb.h"
#include "folderkey3.pb.h"
#include "message3.pb.h"
#include "securitydescriptor3.pb.h"

#include <QDateTime>
#include <QString>

namespace talvessa::pictures {

namespace {

using talvessa::test::Store;
using talvessa::test::TestServer;

constexpr int AllMonthsAndDays = (1 << 20) - 1;
// Bits 0, 6 and 7 give 193. Bits 0 and 7 are also part of the new message permissions below, where
// bits 8 and 9 join them for 897.
constexpr int ViewSearchAndPrint = (1 << 0) | (1 << 6) | (1 << 7);
// View, search, reply and reply to all: what a new message allows.
constexpr int NewMessagePermissions = (1 << 0) | (1 << 7) | (1 << 8) | (1 << 9);

// Overwrites the terms in place. Only the permissions differ between callers: a document's own
// descriptor gets 0xFFFF, the keys to documents and folders get ViewSearchAndPrint.
void openTerms(qelt::data::SecurityDescriptor* terms, int permissions)
{
    terms->set_active(AllMonthsAndDays);
    terms->set_active_from("00:00:00");
    terms->set_active_to("00:00:00");
    terms->set_active_region("");
    terms->set_password("");
    terms->set_permissions(permissions);
    terms->set_session_duration(0);
    terms->set_expiration_date("9999-12-31 00:00:00");
}

// Registers the user in two steps and returns the record of the second one. Callers read the home
// folder and message folder ids from that result, so returning the first record instead would not
// do. The group everyone must already exist, as its id goes into the record and into the group
// key.
qelt::data::User person(TestServer& server, int everyone, const char* name, const char* first,
    const char* middle, const char* last)
{
    Store& store = server.store();
    qelt::data::User record;
    record.set_user_first_name(first);
    record.set_user_middle_name(middle);
    record.set_user_last_name(last);
    record.set_user_group_id(everyone);
    record.set_user_creation_date("2025-11-03 09:15:00");
    record.mutable_user_security_descriptor()->set_active(1);
    record.mutable_user_security_descriptor()->set_audits(-1);
    // This has to come first: the next step looks the account up by its name hash and dereferences
    // the result to reuse its verifier.
    const qelt::data::User user = server.addUser(name, name, record);
    // A home folder and a root message folder of his own.
    const qelt::data::User kept
        = store.addUser(user, store.accountByNameHash(user.user_name())->verifier, true);
    store.addGroupKey(everyone, kept.user_id());
    return kept;
}

// Stores a document and returns its id. The argument from serves both as the modification date and
// as the start of the current version's period, so the two agree. The creation date is the same
// for all samples, so from should not lie before 2026-01-12 08:30:00.
int document(Store& store, int folderId, int ownerId, const std::string& name, const std::string& description,
    const std::string& body, const std::string& from)
{
    qelt::data::Document record;
    record.set_document_folder_id(folderId);
    record.set_document_user_id(ownerId);
    record.set_document_name(name);
    record.set_document_description(description);
    record.set_document_body(body);
    record.set_document_creation_date("2026-01-12 08:30:00");
    record.set_document_modification_date(from);
    openTerms(record.mutable_document_security_descriptor(), 0xFFFF);
    record.mutable_sys_period()->set_from(from);
    return store.addDocument(record);
}

// Only builds the record, unlike document above: the caller passes it to addMessage and takes the
// id from what that returns. No sample is a reply, so the parent is the root id with no relation.
qelt::data::Message message(int authorId, int folderId, const std::string& subject, const std::string& body,
    const std::string& created, const std::string& modified)
{
    qelt::data::Message record;
    record.set_message_user_id(authorId);
    record.set_message_folder_id(folderId);
    record.set_message_parent_id(DbId::m_RootId);
    record.set_message_parent_relation(qelt::data::Message::PARENT_RELATION_NONE);
    record.set_message_subject(subject);
    record.set_message_body(body);
    record.set_message_creation_date(created);
    record.set_message_modification_date(modified);
    record.mutable_message_security_descriptor()->set_permissions(NewMessagePermissions);
    return record;
}

// The one sample body with a heading and a table; the others are plain paragraphs. It is HTML, so
// a literal ampersand added here would have to be escaped, while names such as "Meeting notes: R&D
// review" are passed as plain text.
const char* const BudgetBody = "<h2>Budget 2026</h2>"
                               "<p>The figures below are the plan agreed in January; the quarterly "
                               "reports compare them with what was spent.</p>"
                               "<table border=\"1\" cellpadding=\"4\">"
                               "<tr><th>Item</th><th>Q1</th><th>Q2</th></tr>"
                               "<tr><td>Travel</td><td>4 200</td><td>3 900</td></tr>"
                               "<tr><td>Equipment</td><td>12 500</td><td>1 300</td></tr>"
                               "</table>"
                               "<p>Questions to Alice before the end of the month, please.</p>";

} // namespace

SampleRecords seedSampleRecords(TestServer& server)
{
    Store& store = server.store();
    SampleRecords records;
    // The group comes before the people, because person enters its id in each user's record.
    const int everyone = store.addGroup("Everyone").group_id();
    records.alice = person(server, everyone, "alice", "Alice", "", "Archer");
    records.bob = person(server, everyone, "bob", "Bob", "", "Baker");
    records.carol = person(server, everyone, "carol", "Carol", "Anne", "Cooper");
    // Max stays a local: he is needed below as a key holder, a copy recipient and a group member,
    // but is not handed back to the caller. His long name shows how the windows cope with one.
    const qelt::data::User max
        = person(server, everyone, "max", "Maximilian", "Alexander", "Featherstonehaugh-Worthington");
    const int alice = records.alice.user_id();
    const int bob = records.bob.user_id();

    // Alice's documents.
    records.homeFolderId = records.alice.user_folder_id();
    // The id is kept because the Roadmap document goes into this folder and a folder key is made
    // for it further down.
    records.projectsFolderId = store.addFolder(records.homeFolderId, "Projects", "Work in progress", alice);
    store.addFolder(records.homeFolderId, "Quarterly Reports 2026", "Reports for the board", alice);
    records.budgetDocumentId = document(store, records.homeFolderId, alice, "Budget 2026",
        "The plan for the year", BudgetBody, "2026-03-02 16:45:00");
    document(store, records.homeFolderId, alice, "Meeting notes: R&D review", "Notes of the review",
        "<p>Attendees: Alice, Bob, Carol.</p>", "2026-02-20 11:05:00");
    document(store, records.homeFolderId, alice, "A document whose name is rather longer than most",
        "Long names must still show", "<p>Text.</p>", "2026-02-11 10:00:00");
    document(store, records.projectsFolderId, alice, "Roadmap", "Milestones", "<p>Milestones.</p>",
        "2026-01-30 09:00:00");

    // Read back from the store rather than rebuilt, so the copy has the stored id. It is the
    // template for the two older revisions and for the deleted document.
    qelt::data::Document budget = store.document(records.budgetDocumentId);
    // The first element spells out its pair type so that the type of the list can be deduced; the
    // second is then converted to it.
    for (const auto& [from, body] :
        {std::pair<const char*, const char*> {"2026-01-15 09:00:00", "<p>Draft</p>"},
            {"2026-02-01 14:30:00", "<p>Second draft</p>"}}) {
        // A full copy keeps the id, name, folder and owner, which ties the revision to the live
        // document. Only the body and the period are replaced.
        qelt::data::Document revision = budget;
        revision.set_document_body(body);
        revision.mutable_sys_period()->set_from(from);
        revision.mutable_sys_period()->set_to("2026-03-02 16:45:00");
        store.addRevision(revision);
    }
    for (const auto& [url, description] :
        {std::pair<const char*, const char*> {"https://talvessa.example/finance/rates", "Exchange rates"},
            {"https://talvessa.example/travel/policy", "Travel policy"}}) {
        qelt::data::DocumentWebpage page;
        page.set_document_webpage_document_id(records.budgetDocumentId);
        page.set_document_webpage_url(url);
        page.set_document_webpage_description(description);
        store.addWebpage(page);
    }

    // A deleted document for the restore wizard.
    qelt::data::Document deleted = budget;
    // The copy still carries the budget's id, and with it would pass for another revision of the
    // budget. Shifting it, say from 7 to 1007, makes it a document of its own.
    deleted.set_document_id(records.budgetDocumentId + 1000);
    deleted.set_document_name("Old supplier list");
    deleted.set_document_body("<p>Suppliers of 2025.</p>");
    // Deleted two hours ago, inside the day the restore wizard searches at first.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The same layout as the fixed date strings, with hours from 00 to 23.
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // Both ends count back from the time of the run, since a fixed date would soon fall outside
    // the wizard's first search. A run at 2026-03-10 01:00:00 UTC gives a period from 2026-02-08
    // 01:00:00 to 2026-03-09 23:00:00.
    deleted.mutable_sys_period()->set_from(now.addDays(-30).toString(format).toStdString());
    deleted.mutable_sys_period()->set_to(now.addSecs(-2 * 3600).toString(format).toStdString());
    store.addDeletedRevision(deleted, alice);

    // Keys: Bob and Carol hold keys to Alice's budget and projects; Alice holds keys of Bob's.
    for (const qelt::data::User& holder : {records.bob, records.carol}) {
        // A key holds copies of the document, the holder and the owner, not just their ids, so all
        // three must be complete before this point.
        qelt::data::DocumentKey key;
        *key.mutable_document_key_document() = store.document(records.budgetDocumentId);
        *key.mutable_document_key_user() = holder;
        *key.mutable_document_key_owner() = records.alice;
        key.set_document_key_description("For the budget review");
        key.set_document_key_properties(0);
        key.set_document_key_document_revision("9999-12-31 00:00:00");
        key.set_document_key_creation_date("2026-03-03 09:00:00");
        openTerms(key.mutable_document_key_security_descriptor(), ViewSearchAndPrint);
        store.addDocumentKey(key);
    }
    // The projects folder is opened to Max alone; Bob and Carol get keys to the budget document
    // only.
    qelt::data::FolderKey projectsKey;
    *projectsKey.mutable_folder_key_folder() = store.folder(records.projectsFolderId);
    *projectsKey.mutable_folder_key_user() = max;
    *projectsKey.mutable_folder_key_owner() = records.alice;
    projectsKey.set_folder_key_description("Read the project files");
    projectsKey.set_folder_key_properties(0);
    projectsKey.set_folder_key_creation_date("2026-03-04 10:00:00");
    openTerms(projectsKey.mutable_folder_key_security_descriptor(), ViewSearchAndPrint);
    store.addFolderKey(projectsKey);

    records.bobsFolderId
        = store.addFolder(records.bob.user_folder_id(), "Sales Leads", "Leads by region", bob);
    // The price list lies in Bob's home folder, outside Sales Leads, so the document key and the
    // folder key made for Alice below cover different documents.
    records.bobsDocumentId = document(store, records.bob.user_folder_id(), bob, "Price list & discounts",
        "Prices for 2026", "<p>Prices.</p>", "2026-02-25 08:00:00");
    document(store, records.bobsFolderId, bob, "Leads North", "", "<p>North.</p>", "2026-02-26 08:00:00");
    // The roles are turned round here: Alice is the holder and Bob the owner, which gives her keys
    // received as well as keys given.
    qelt::data::DocumentKey heldDocument;
    *heldDocument.mutable_document_key_document() = store.document(records.bobsDocumentId);
    *heldDocument.mutable_document_key_user() = records.alice;
    *heldDocument.mutable_document_key_owner() = records.bob;
    heldDocument.set_document_key_description("Prices to quote");
    heldDocument.set_document_key_properties(0);
    heldDocument.set_document_key_document_revision("9999-12-31 00:00:00");
    heldDocument.set_document_key_creation_date("2026-02-27 12:00:00");
    openTerms(heldDocument.mutable_document_key_security_descriptor(), ViewSearchAndPrint);
    store.addDocumentKey(heldDocument);
    qelt::data::FolderKey heldFolder;
    *heldFolder.mutable_folder_key_folder() = store.folder(records.bobsFolderId);
    *heldFolder.mutable_folder_key_user() = records.alice;
    *heldFolder.mutable_folder_key_owner() = records.bob;
    heldFolder.set_folder_key_description("Leads to follow up");
    heldFolder.set_folder_key_properties(0);
    heldFolder.set_folder_key_creation_date("2026-02-27 12:05:00");
    openTerms(heldFolder.mutable_folder_key_security_descriptor(), ViewSearchAndPrint);
    store.addFolderKey(heldFolder);

    // Messages: folders of Alice's, a message she wrote and one she received.
    const int root = records.alice.user_message_folder_id();
    // The id becomes the parent of the supplier folder two lines down, so the tree is three levels
    // deep: root, Work, Suppliers and Contracts 2026.
    records.workMessageFolderId = store.addMessageFolder(0, alice, root, "Work").message_folder_id();
    store.addMessageFolder(0, alice, root, "Private");
    store.addMessageFolder(0, alice, records.workMessageFolderId, "Suppliers and Contracts 2026");

    // Recipients and attachments are separate records that name the message by id, so it must be
    // stored before they are added.
    const qelt::data::Message own = store.addMessage(message(alice, root, "Quarterly plans for the review",
        "<p>Dear all,</p><p>the plans for the next quarter are in the attached budget. Please read them "
        "before Friday's review.</p><p>Alice</p>",
        "2026-03-05 09:12:00", "2026-03-05 09:40:00"));
    records.ownMessageId = own.message_id();
    store.addRecipient(own.message_id(), bob, qelt::data::Message::TO);
    store.addRecipient(own.message_id(), records.carol.user_id(), qelt::data::Message::TO);
    store.addRecipient(own.message_id(), max.user_id(), qelt::data::Message::CC);
    // This attachment points at a document that still exists, in contrast to the menu attached to
    // Bob's message below.
    store.addAttachment(own.message_id(), records.budgetDocumentId, "Budget 2026");

    // The message lies in Bob's own message folder, as he wrote it; the recipient record added
    // below is what links it to Alice.
    const qelt::data::Message received
        = store.addMessage(message(bob, records.bob.user_message_folder_id(), "Lunch on Friday?",
            "<p>Hi Alice,</p><p>lunch after the review? The new place on the corner.</p><p>Bob</p>",
            "2026-03-06 12:01:00", "2026-03-06 12:01:00"));
    records.receivedMessageId = received.message_id();
    store.addRecipient(received.message_id(), alice, qelt::data::Message::TO, 1);
    // Bob attached the menu, and has deleted the document since: the message keeps its name.
    constexpr int DeletedMenuDocumentId = 90001;
    // The number only has to be one that no sample document gets.
    store.addAttachment(received.message_id(), DeletedMenuDocumentId, "Menu of the new place");
    // A message without recipients or attachments. Nothing refers to it later, so its id is
    // dropped.
    store.addMessage(message(alice, records.workMessageFolderId, "Contract renewal", "<p>Draft.</p>",
        "2026-02-14 15:00:00", "2026-02-14 15:20:00"));

    // A private group of Alice's.
    const qelt::data::UserGroup team
        = store.addUserGroup(alice, "Budget Review Team", "Who reads the budget");
    // Members are added under the group id inside the returned record. Alice owns the group and is
    // not added as a member here.
    store.addMember(team.user_group_group_id(), bob);
    store.addMember(team.user_group_group_id(), records.carol.user_id());
    store.addMember(team.user_group_group_id(), max.user_id());
    // A second group with neither description nor members, for the empty case.
    store.addUserGroup(alice, "Lunch", "");
    return records;
}

} // namespace talvessa::pictures
