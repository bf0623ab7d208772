// The restore-document wizard by the keys alone: whichever way the keyboard comes into the list of
// deleted documents or of their revisions (a mnemonic, Tab, Shift+Tab), the row with the focus mark is the
// chosen row, as after a click on it: a document's revisions are listed and a revision lets the
// wizard go on. Real key events, sent where the window system sends them.

#include "browserfixture.h"

#include "support/modaldriver.h"
#include "support/settle.h"

#include "sysperiod3.pb.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QTest>
#include <QWindow>
#include <QWizard>

#include <ostream>

using talvessa::test::BrowserFixture;
using talvessa::test::ModalDriver;

namespace {

struct KeyPath
{
    const char* name;
    // From the page of the search as it opens, its first field focused.
    QList<QKeyCombination> keys;
    // The list the keys bring the keyboard to.
    const char* list;
};

void PrintTo(const KeyPath& path, std::ostream* os)
{
    *os << path.name;
}

const KeyPath KeyPaths[] = {
    {"MnemonicIntoTheDocuments", {Qt::ALT | Qt::Key_R}, "documentsTableWidget"},
    {"BackTabFromTheFolderChoiceIntoTheDocuments",
        {Qt::ALT | Qt::Key_F, Qt::SHIFT | Qt::Key_Backtab, Qt::SHIFT | Qt::Key_Backtab},
        "documentsTableWidget"},
    {"TabOnIntoTheRevisions", {Qt::ALT | Qt::Key_R, QKeyCombination(Qt::Key_Tab)}, "revisionsListWidget"},
};

class RestoreWizardKeys : public BrowserFixture, public ::testing::WithParamInterface<KeyPath>
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        qelt::data::Document plan;
        plan.set_document_id(300);
        plan.set_document_user_id(m_user.user_id());
        plan.set_document_folder_id(HomeFolderId);
        plan.set_document_name("Plan");
        plan.set_document_body("<p>old</p>");
        plan.mutable_sys_period()->set_from("2024-01-01 10:00:00");
        plan.mutable_sys_period()->set_to("2024-02-01 10:00:00");
        m_store->addDeletedRevision(plan, m_user.user_id());
    }
};

TEST_P(RestoreWizardKeys, TheRowWithTheFocusMarkIsTheChosenRow)
{
    const KeyPath& path = GetParam();
    QString focusedName;
    bool chosen = false;
    int revisions = 0;
    bool nextOffered = false;
    ModalDriver driver;
    driver
        .next()
        // The document was deleted long ago: the search reaches back to then.
        .setField(QStringLiteral("fromDateTimeEdit"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)))
        .press(QWizard::NextButton)
        .run([](QWidget*) { talvessa::test::settle(); })
        .run([&](QWidget* dialog) {
            auto* wizard = static_cast<QWizard*>(dialog);
            for (const QKeyCombination key : path.keys) {
                QTest::keyClick(wizard->windowHandle(), key.key(), key.keyboardModifiers());
                talvessa::test::settle();
            }
            const QWidget* focused = QApplication::focusWidget();
            focusedName = focused ? focused->objectName() : QString();
            if (const auto* list = qobject_cast<const QAbstractItemView*>(focused))
                chosen = list->currentIndex().isValid()
                    && list->selectionModel()->isSelected(list->currentIndex());
            revisions = wizard->findChild<QListWidget*>(QStringLiteral("revisionsListWidget"))->count();
            nextOffered = wizard->button(QWizard::NextButton)->isEnabled();
        })
        .reject();
    console()->findChild<QAction*>(QStringLiteral("RestoreDocument"))->trigger();
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());

    EXPECT_EQ(focusedName, QLatin1String(path.list));
    EXPECT_TRUE(chosen) << "the row with the focus mark is not chosen";
    EXPECT_EQ(revisions, 1) << "the chosen document's revisions are not listed";
    if (focusedName == QLatin1String("revisionsListWidget")) {
        EXPECT_TRUE(nextOffered) << "the chosen revision does not let the wizard go on";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, RestoreWizardKeys, ::testing::ValuesIn(KeyPaths),
    [](const ::testing::TestParamInfo<KeyPath>& info) { return std::string(info.param.name); });

} // namespace
