#pragma once

// What the keyring window tests share: a fixture whose store holds keys to two documents and a
// folder, and the steps of the wizards that create keys from a keyring.

#include "keystestsupport.h"

#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/keys/keypropertyvalues.h"
#include "client/view/keys/keytreeitemdata.h"
#include "client/view/keys/documentkeyringpanetreewidget.h"
#include "client/view/keys/folderkeyringpanetreewidget.h"
#include "client/view/keys/pages/selectkeyuserwizardpage.h"

#include "core/proxy/userreader.h"
#include "gui/itemdata.h"
#include "gui/pickers/selectuserswidget.h"

#include "security/cryptographer.h"

#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/waituntil.h"

#include "deletedocumentkeyrequest3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletefolderreply3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "insertfolderkeyrequest3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"
#include "updatefolderkeyrequest3.pb.h"

#include "opcode.h"
#include "sqlstate.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimeEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWizard>

#include <algorithm>
#include <functional>
#include <map>

namespace keyringtest {

// The names the keyring tests use unqualified; a test file takes them with the fixture.
using keystest::documentKey;
using keystest::folderKey;
using keystest::KeysFixture;
using keystest::user;
using talvessa::test::ModalAnswer;
using talvessa::test::ModalDriver;
using talvessa::test::ServerReply;

struct PasscodeWizard;

class KeyringFixture : public KeysFixture
{
protected:
    KeyringFixture()
    {
        setDocumentKeys({documentKey(5, user(21, "Stone", "Sam")), documentKey(5, user(22, "Baker", "Bea")),
            documentKey(5, user(23, "Moss", "Max")), documentKey(6, user(21, "Stone", "Sam"), "Other")});
        setFolderKeys({folderKey(8, user(21, "Stone", "Sam")), folderKey(8, user(24, "van Dyke", "Vera")),
            folderKey(8, user(22, "Baker", "Bea")), folderKey(8, user(25, "", "Nameless"))});
        // The owner's documents, so that keys to them can be created.
        setRevisions(5, {});
        setRevisions(6, {});
    }

    DocumentKeyringView* documentKeyring()
    {
        const QList<DocumentKeyringView*> open = windows<DocumentKeyringView>();
        return open.size() == 1 ? open.first() : nullptr;
    }

    FolderKeyringView* folderKeyring()
    {
        const QList<FolderKeyringView*> open = windows<FolderKeyringView>();
        return open.size() == 1 ? open.first() : nullptr;
    }

    static QTreeWidget* tree(QWidget* window) { return window->findChild<QTreeWidget*>(); }

    static QAction* action(QWidget* window, const char* name)
    {
        return window->findChild<QAction*>(QLatin1String(name));
    }

    // Ticks or unticks a box with a mouse click on it.
    static void tick(QTreeWidget* tree, QTreeWidgetItem* item, int column)
    {
        keystest::toggle(tree, item, column, keystest::Toggle::Click);
    }

    // Unticks View on the key of the row.
    void changeDocumentKey(int row)
    {
        QTreeWidget* keys = tree(documentKeyring());
        tick(keys, keys->topLevelItem(row)->child(0)->child(0), 0);
    }

    // Runs the wizard on the first key of the keyring of document 5, answered as
    // answerPasscodeWizard() answers it; true when every step of the answer ran.
    ::testing::AssertionResult runPasscodeWizard(
        const PasscodeWizard& wizard, const std::function<void(ModalAnswer&)>& onPasscodePage);
};

// Waits until the user page of a create-key wizard knows who holds a key already, which it asks
// as the wizard is built; true when in time.
inline bool holdersKnown(QWidget* dialog)
{
    auto* page = dialog->findChild<SelectKeyUserWizardPage*>();
    return page && talvessa::test::waitUntil([page] { return page->holdersKnown(); });
}

// Chooses the users on the user page of a create-key wizard, which is the current page.
inline ModalAnswer& chooseUsers(
    ModalAnswer& answer, const std::vector<qelt::data::User>& users, const QString& description)
{
    return answer.run(
        [users](QWidget* dialog) {
            ASSERT_TRUE(holdersKnown(dialog));
            auto* page = dialog->findChild<SelectKeyUserWizardPage*>();
            ASSERT_NE(page, nullptr);
            for (const qelt::data::User& user : users)
                page->getSelectUsersWidget()->addUser(user);
            emit page->completeChanged();
        },
        description);
}

// Answers a create-key wizard: Next up to the user page, the users chosen there, Finish.
inline void createKeys(ModalAnswer& answer, int pagesBeforeUsers, const std::vector<qelt::data::User>& users)
{
    for (int page = 0; page < pagesBeforeUsers; ++page)
        answer.press(QWizard::NextButton);
    chooseUsers(answer, users, QStringLiteral("choose the users"));
    answer.press(QWizard::NextButton).press(QWizard::FinishButton);
}

} // namespace keyringtest
