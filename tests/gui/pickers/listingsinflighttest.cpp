// Every picker and search dialog closed, or gone, while its listings are on their way: their
// answers (refusals, which would be told) come afterwards and nothing runs, nothing is told. And
// every one opened from a continuation, whose dialog runs inside it, is listed meanwhile.

#include "gui/pickers/folderdocumentsearchdialog.h"
#include "gui/pickers/folderkeydocumentsearchdialog.h"
#include "gui/pickers/messagesearchdialog.h"
#include "gui/pickers/selectdocumentsdialog.h"
#include "gui/pickers/selectusersdialog.h"

#include "gui/window/directexchange.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"

#include "pickerstestsupport.h"
#include "support/modaldriver.h"
#include "support/server/replygate.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "opcode.h"
#include "selectgroupkeyrequest3.pb.h"
#include "sqlstate.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

using namespace talvessa::test;

namespace {

struct Picker
{
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    // What starts its listings.
    std::function<void(QDialog*)> list;
    std::multiset<int> opcodes;
};

template <typename Dialog> void search(QDialog* dialog)
{
    static_cast<Dialog*>(dialog)->search();
}

template <typename Dialog> void init(QDialog* dialog)
{
    static_cast<Dialog*>(dialog)->init();
}

const Picker pickers[] = {
    {"folder search",
        [] {
            qelt::data::Folder folder;
            folder.set_folder_id(HomeFolderId);
            return std::make_unique<FolderDocumentSearchDialog>(folder);
        },
        search<FolderDocumentSearchDialog>, {common::opcode::SelectDocument}},
    {"folder key search",
        [] {
            qelt::data::FolderKey key;
            key.mutable_folder_key_folder()->set_folder_id(HomeFolderId);
            return std::make_unique<FolderKeyDocumentSearchDialog>(key);
        },
        search<FolderKeyDocumentSearchDialog>, {common::opcode::SelectDocumentKey}},
    {"message search", [] { return std::make_unique<MessageSearchDialog>(12, LoggedOnUserId); },
        search<MessageSearchDialog>, {common::opcode::SelectMessage, common::opcode::SelectMessageUser}},
    {"document picker", [] { return std::make_unique<SelectDocumentsDialog>(nullptr); },
        init<SelectDocumentsDialog>, {common::opcode::SelectFolder, common::opcode::SelectDocument}},
    {"user picker", [] { return std::make_unique<SelectUsersDialog>(nullptr); }, init<SelectUsersDialog>,
        {common::opcode::SelectGroupKey}},
};

class ListingsInFlight : public ServerFixture
{
protected:
    // The first exchange after the logon goes alone; once the server kept the session id, the
    // listings of a picker go together.
    void SetUp() override
    {
        ServerFixture::SetUp();
        SelectUsersDialog dialog(nullptr);
        dialog.init();
        ASSERT_TRUE(settle());
        m_server.clearRequests();
    }

    std::multiset<int> receivedOpcodeSet() const
    {
        const std::vector<int> opcodes = receivedOpcodes();
        return std::multiset<int>(opcodes.begin(), opcodes.end());
    }
};

} // namespace

TEST_F(ListingsInFlight, APickerClosedOrGoneBeforeItsAnswersCameHearsNothingAndTellsNothing)
{
    const struct
    {
        const char* name;
        std::function<void(std::unique_ptr<QDialog>&)> end;
    } ends[] = {
        {"closed", [](std::unique_ptr<QDialog>& dialog) { dialog->reject(); }},
        {"gone", [](std::unique_ptr<QDialog>& dialog) { dialog.reset(); }},
    };
    for (const Picker& picker : pickers) {
        for (const auto& end : ends) {
            SCOPED_TRACE(std::string(picker.name) + ", " + end.name);
            m_server.clearRequests();
            ReplyGate answers;
            m_server.setFrameHook([&answers](ReplyFrame&) { answers.hold(); });
            // Each listing is refused: an answer that ran would tell it.
            for (const int opcode : picker.opcodes)
                m_server.refuseNext(opcode, *common::sqlstate::pack("42501"));
            std::unique_ptr<QDialog> dialog = picker.make();
            dialog->show();
            ModalDriver driver;

            picker.list(dialog.get());
            ASSERT_TRUE(waitUntil([&] { return receivedOpcodeSet() == picker.opcodes; }));
            end.end(dialog);
            answers.open();
            ASSERT_TRUE(settle());
            m_server.setFrameHook(nullptr);

            EXPECT_TRUE(driver.verify());
            EXPECT_TRUE(driver.seen().empty());
            if (dialog) {
                for (const QAbstractScrollArea* pane : dialog->findChildren<QAbstractScrollArea*>())
                    EXPECT_EQ(panenotice::text(pane), QString()) << pane->objectName().toStdString();
            }
        }
    }
}

// A window that reads before it offers a picker opens the picker from that read's continuation,
// and runs its dialog there: the picker's listings are answered while the dialog runs.
TEST_F(ListingsInFlight, APickerOpenedFromAContinuationIsListedWhileItsDialogRuns)
{
    for (const Picker& picker : pickers) {
        SCOPED_TRACE(picker.name);
        m_server.clearRequests();
        std::optional<bool> settledInDialog;
        std::multiset<int> askedInDialog;
        ModalDriver driver;
        driver.next()
            .run([&settledInDialog](QWidget*) { settledInDialog = settle(); }, "listed")
            .run([this, &askedInDialog](QWidget*) { askedInDialog = receivedOpcodeSet(); }, "asked")
            .reject();
        qelt::data::SelectGroupKeyRequest read;
        read.set_group_key_user_id(LoggedOnUserId);
        QObject context;
        directexchange::send<common::opcode::SelectGroupKey>(read).then(&context, [&picker](const Answer&) {
            const std::unique_ptr<QDialog> dialog = picker.make();
            picker.list(dialog.get());
            modal::exec(*dialog);
        });

        ASSERT_TRUE(settle());
        EXPECT_TRUE(driver.waitForAnswers());

        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(settledInDialog, true);
        std::multiset<int> expected = picker.opcodes;
        expected.insert(common::opcode::SelectGroupKey);
        EXPECT_EQ(askedInDialog, expected);
    }
}
