// The modal sites of the key windows: the document and folder keyrings (the new-key wizards on
// each of their pages and the warnings of the passcode page, the set-property wizards, the
// delete-key question, the refusal box and the Save-or-Discard question), and the lists of the
// keys the user holds, whose key opener asks for a passcode or says "Access denied".
//
// A keyring closes when its document or folder is deleted; the held-key lists close at logoff.

#include "windowclose.h"

#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/keys/folderkeysview.h"

#include "network/exchangeflight.h"

#include "support/requestonbus.h"
#include "support/settle.h"

#include "deletedocumentrequest3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "documentkey3.pb.h"
#include "folderkey3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "sqlstate.h"

#include <QTreeWidget>
#include <QWizard>

#include <cstdint>
#include <string>
#include <vector>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

constexpr std::int32_t NotPermitted = *common::sqlstate::pack("42501");

// A stored passcode verifier has 64 characters; the prompt comes before any is compared.
const std::string SomeVerifier(64, 'a');

enum class Kind {
    Document,
    Folder,
};

const char* kindName(Kind kind)
{
    return kind == Kind::Document ? "Document" : "Folder";
}

using OpenWindow = std::function<AbstractMainWindow*(WindowCloseFixture&)>;
using OpenModal = std::function<void(WindowCloseFixture&, AbstractMainWindow*)>;

// The keyring of the owner's document "Budget" or folder "Shared" in his home folder, opened as
// his browser opens it; with a key lent to the other user (current in the tree) or with none.
OpenWindow keyring(Kind kind, bool withKey)
{
    return [kind, withKey](WindowCloseFixture& f) -> AbstractMainWindow* {
        QList<AbstractMainWindow*> opened;
        if (kind == Kind::Document) {
            const int id = f.store().addDocument(f.m_user.user_folder_id(), "Budget");
            if (withKey) {
                qelt::data::DocumentKey key;
                *key.mutable_document_key_document() = f.store().document(id);
                *key.mutable_document_key_user() = f.m_other;
                *key.mutable_document_key_security_descriptor() = WindowCloseFixture::openTerms();
                f.store().addDocumentKey(key);
            }
            qelt::data::SelectDocumentKeyRequest select;
            select.set_document_key_document_id(id);
            select.set_document_key_document_name("Budget");
            for (DocumentKeyringView* view : f.openedBy<DocumentKeyringView>([&] {
                     f.openDocumentKeyring(
                         select.document_key_document_id(), select.document_key_document_name());
                 }))
                opened << view;
        } else {
            const int id = f.store().addFolder(f.m_user.user_folder_id(), "Shared");
            if (withKey) {
                qelt::data::FolderKey key;
                *key.mutable_folder_key_folder() = f.store().folder(id);
                *key.mutable_folder_key_user() = f.m_other;
                *key.mutable_folder_key_security_descriptor() = WindowCloseFixture::openTerms();
                f.store().addFolderKey(key);
            }
            qelt::data::SelectFolderKeyRequest select;
            select.set_folder_key_folder_id(id);
            select.set_folder_key_folder_name("Shared");
            for (FolderKeyringView* view : f.openedBy<FolderKeyringView>([&] {
                     f.openFolderKeyring(select.folder_key_folder_id(), select.folder_key_folder_name());
                 }))
                opened << view;
        }
        if (opened.size() != 1)
            return nullptr;
        // The list shows the keys once their listing came.
        talvessa::test::settle();
        auto* keys = opened.first()->findChild<QTreeWidget*>();
        if (keys && keys->topLevelItemCount() > 0)
            keys->setCurrentItem(keys->topLevelItem(0));
        return opened.first();
    };
}

// The same keyring with its key's Active box switched over and not saved.
OpenWindow modifiedKeyring(Kind kind)
{
    return [kind](WindowCloseFixture& f) -> AbstractMainWindow* {
        AbstractMainWindow* window = keyring(kind, true)(f);
        auto* keys = window ? window->findChild<QTreeWidget*>() : nullptr;
        if (keys && keys->topLevelItemCount() > 0) {
            QTreeWidgetItem* key = keys->topLevelItem(0);
            key->setCheckState(1, key->checkState(1) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        return window;
    };
}

// The keyring's document or folder deleted, as the owner's browser deletes it.
void deleteKeyringObject(WindowCloseFixture& f, AbstractMainWindow* window)
{
    if (auto* documents = qobject_cast<DocumentKeyringView*>(window)) {
        qelt::data::DeleteDocumentRequest remove;
        remove.set_document_id(documents->getDocumentId());
        // The owner's delete, which no action of this client waits for.
        const ExchangeFlight::FollowUpScope elsewhere;
        talvessa::test::RequestOnBus(f.console(), op::DeleteDocument, 1, remove.SerializeAsString());
    } else if (auto* folders = qobject_cast<FolderKeyringView*>(window)) {
        qelt::data::DeleteFolderRequest remove;
        remove.set_folder_id(folders->getFolderId());
        // The audit record of the delete names the folder.
        remove.set_folder_name(f.store().folder(folders->getFolderId()).folder_name());
        // The owner's delete, which no action of this client waits for.
        const ExchangeFlight::FollowUpScope elsewhere;
        talvessa::test::RequestOnBus(f.console(), op::DeleteFolder, 1, remove.SerializeAsString());
    }
}

OpenModal trigger(const char* name)
{
    return [name](WindowCloseFixture&, AbstractMainWindow* window) {
        WindowCloseFixture::triggerAction(window, name);
    };
}

// The pages of the new-key wizards, in order; the document key has a revision page.
std::vector<const char*> newKeyPages(Kind kind)
{
    std::vector<const char*> pages
        = {"Introduction", "Revision", "Permissions", "ActiveStatus", "ActiveMonths", "ActiveDays",
            "ActiveHours", "SessionDuration", "ExpirationDate", "Passcode", "Holder", "Confirmation"};
    if (kind == Kind::Folder)
        pages.erase(pages.begin() + 1);
    return pages;
}

std::size_t pageIndex(Kind kind, const std::string& page)
{
    const std::vector<const char*> pages = newKeyPages(kind);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (page == pages[index])
            return index;
    }
    return pages.size();
}

// Goes through the new-key wizard to the page; past the holder page it picks the other user.
std::function<void(ModalAnswer&)> toNewKeyPage(Kind kind, std::size_t page)
{
    return [kind, page](ModalAnswer& answer) {
        const std::size_t holder = pageIndex(kind, "Holder");
        for (std::size_t index = 0; index < page; ++index) {
            if (index == holder)
                answer.run(talvessa::test::settleStep, QStringLiteral("groups listed"))
                    .press(QStringLiteral("includeAllPushButton"))
                    .run(talvessa::test::settleStep, QStringLiteral("members offered"))
                    .press(QStringLiteral("addAllPushButton"));
            answer.press(QWizard::NextButton);
        }
    };
}

// On the passcode page, what the user does that makes the page warn.
struct PasscodeWarning
{
    const char* name;
    std::function<void(ModalAnswer&)> steps;
};

std::vector<PasscodeWarning> passcodeWarnings()
{
    const auto choosePasscode
        = [](ModalAnswer& answer) { answer.press(QStringLiteral("passcodeRadioButton")); };
    const auto enter = [](ModalAnswer& answer, const char* digitButton) {
        if (digitButton)
            answer.press(QLatin1String(digitButton));
        answer.press(QStringLiteral("passcode10Button"));
    };
    return {
        {"EmptyPasscodeEntered",
            [=](ModalAnswer& answer) {
                choosePasscode(answer);
                enter(answer, nullptr);
            }},
        {"ReenteredPasscodeDiffers",
            [=](ModalAnswer& answer) {
                choosePasscode(answer);
                enter(answer, "passcode1Button");
                enter(answer, "passcode2Button");
            }},
        {"NextWithoutPasscode",
            [=](ModalAnswer& answer) {
                choosePasscode(answer);
                answer.press(QWizard::NextButton);
            }},
        {"NextWithDifferingPasscode",
            [=](ModalAnswer& answer) {
                choosePasscode(answer);
                enter(answer, "passcode1Button");
                answer.press(QStringLiteral("passcode2Button")).press(QWizard::NextButton);
            }},
    };
}

ModalSite keyringSite(const std::string& name, OpenWindow open, OpenModal modal)
{
    ModalSite site {name, CloseBy::Deleted, std::move(open), std::move(modal)};
    site.deleteRecord = deleteKeyringObject;
    return site;
}

// A key held by the logged-on user, with a passcode or one that has expired.
qelt::data::SecurityDescriptor heldTerms(bool passcode)
{
    qelt::data::SecurityDescriptor terms = WindowCloseFixture::openTerms();
    if (passcode)
        terms.set_password(SomeVerifier);
    else
        terms.set_expiration_date("2020-01-01 00:00:00");
    return terms;
}

// The list of held document or folder keys, the one key held current.
OpenWindow heldKeys(Kind kind, bool passcode)
{
    return [kind, passcode](WindowCloseFixture& f) -> AbstractMainWindow* {
        QList<AbstractMainWindow*> opened;
        if (kind == Kind::Document) {
            f.lentDocument("Plan", heldTerms(passcode));
            for (DocumentKeysView* view : f.request<DocumentKeysView>(-27, 1, std::string()))
                opened << view;
        } else {
            f.lentFolder("Lent", heldTerms(passcode));
            for (FolderKeysView* view : f.request<FolderKeysView>(-28, 1, std::string()))
                opened << view;
        }
        if (opened.size() != 1)
            return nullptr;
        // The list shows the keys once their listing came.
        talvessa::test::settle();
        auto* keys = opened.first()->findChild<QTreeWidget*>();
        if (keys && keys->topLevelItemCount() > 0)
            keys->setCurrentItem(keys->topLevelItem(0));
        return opened.first();
    };
}

const char* openAction(Kind kind)
{
    return kind == Kind::Document ? "OpenDocument" : "OpenFolder";
}

} // namespace

std::vector<ModalSite> keySites()
{
    std::vector<ModalSite> sites;
    for (const Kind kind : {Kind::Document, Kind::Folder}) {
        const std::string keyringName = std::string(kindName(kind)) + "Keyring";

        // The new-key wizard, closed on each of its pages.
        const std::vector<const char*> pages = newKeyPages(kind);
        for (std::size_t page = 0; page < pages.size(); ++page) {
            ModalSite site = keyringSite(
                keyringName + "NewKeyOn" + pages[page] + "Page", keyring(kind, false), trigger("New"));
            site.reach = toNewKeyPage(kind, page);
            sites.push_back(site);
        }
        // The passcode page's warnings, over the new-key wizard.
        for (const PasscodeWarning& warning : passcodeWarnings()) {
            ModalSite site
                = keyringSite(keyringName + "NewKey" + warning.name, keyring(kind, false), trigger("New"));
            const auto toPasscode = toNewKeyPage(kind, pageIndex(kind, "Passcode"));
            const auto steps = warning.steps;
            site.answerBefore = [toPasscode, steps](ModalDriver& driver) {
                ModalAnswer& wizard = driver.next();
                toPasscode(wizard);
                steps(wizard);
            };
            sites.push_back(site);
        }

        // The set-property wizards, closed on the page that sets the property, and the passcode
        // page's warning over the set-passcode wizard.
        std::vector<const char*> properties
            = {"SetActiveHours", "SetSessionDuration", "SetExpirationDate", "SetPasscode"};
        if (kind == Kind::Document)
            properties.insert(properties.begin(), "SetRevision");
        for (const char* property : properties) {
            ModalSite site = keyringSite(keyringName + property, keyring(kind, true), trigger(property));
            site.reach = [](ModalAnswer& answer) { answer.press(QWizard::NextButton); };
            sites.push_back(site);
        }
        {
            ModalSite site = keyringSite(
                keyringName + "SetPasscodeNextWithoutPasscode", keyring(kind, true), trigger("SetPasscode"));
            site.answerBefore = [](ModalDriver& driver) {
                driver.next()
                    .press(QWizard::NextButton)
                    .press(QStringLiteral("passcodeRadioButton"))
                    .press(QWizard::NextButton);
            };
            sites.push_back(site);
        }

        sites.push_back(
            keyringSite(keyringName + "DeleteKeyQuestion", keyring(kind, true), trigger("Delete")));
        sites.push_back(keyringSite(keyringName + "About", keyring(kind, true), trigger("AboutQELT")));

        // A key changed and not saved when the document or folder is deleted under the About box:
        // once the box ended the keyring may only discard the change.
        {
            ModalSite site = keyringSite(
                keyringName + "ModifiedAboutDeleted", modifiedKeyring(kind), trigger("AboutQELT"));
            site.answerLast = WindowCloseFixture::answerDeletedRecordQuestion;
            sites.push_back(site);
        }

        // The window's own question when it closes with a key not saved: the delete's close comes
        // while it asks and is ignored; the answer to the user's close decides.
        {
            ModalSite site
                = keyringSite(keyringName + "SaveOrDiscardQuestion", modifiedKeyring(kind), trigger("Close"));
            site.answerAfter = [](ModalAnswer& answer) { answer.press(QDialogButtonBox::Discard); };
            sites.push_back(site);
        }
        // The same, the user's close cancelled: the keys are gone, so the keyring closes all the
        // same, once it has said that the change cannot be saved.
        {
            ModalSite site = keyringSite(keyringName + "SaveOrDiscardQuestionCancelledDeleted",
                modifiedKeyring(kind), trigger("Close"));
            site.answerAfter = [](ModalAnswer& answer) { answer.press(QDialogButtonBox::Cancel); };
            site.answerLast = WindowCloseFixture::answerDeletedRecordQuestion;
            sites.push_back(site);
        }
    }

    // The refusal box: the server does not save the document key, nor delete the folder key.
    sites.push_back(keyringSite("DocumentKeyringKeyNotSavedBox", keyring(Kind::Document, true),
        [](WindowCloseFixture& f, AbstractMainWindow* window) {
            f.m_server.refuseNext(op::UpdateDocumentKey, NotPermitted);
            WindowCloseFixture::triggerAction(window, "Save");
        }));
    {
        ModalSite site = keyringSite("FolderKeyringKeyNotDeletedBox", keyring(Kind::Folder, true),
            [](WindowCloseFixture& f, AbstractMainWindow* window) {
                f.m_server.scriptNext(op::DeleteFolderKey, ServerReply::error(5, 2));
                WindowCloseFixture::triggerAction(window, "Delete");
            });
        site.answerBefore = [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Ok); };
        sites.push_back(site);
    }

    // The held-key lists: the key opener's passcode prompt, the box over it that refuses a wrong
    // passcode and the "Access denied" box of a key that has expired.
    for (const Kind kind : {Kind::Document, Kind::Folder}) {
        const std::string list = std::string("Held") + kindName(kind) + "Keys";
        sites.push_back(
            {list + "PasscodePrompt", CloseBy::Logoff, heldKeys(kind, true), trigger(openAction(kind))});
        ModalSite wrong {
            list + "IncorrectPasscodeBox", CloseBy::Logoff, heldKeys(kind, true), trigger(openAction(kind))};
        // Enter on the empty pad: the box says so over the pad, which stays open under it.
        wrong.answerBefore = [](ModalDriver& driver) { driver.next().press(QStringLiteral("Enter")); };
        sites.push_back(wrong);
        sites.push_back(
            {list + "AccessDeniedBox", CloseBy::Logoff, heldKeys(kind, false), trigger(openAction(kind))});
        sites.push_back({list + "About", CloseBy::Logoff, heldKeys(kind, false), trigger("AboutQELT")});
    }
    return sites;
}

} // namespace talvessa::test
