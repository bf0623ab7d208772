/*
 * Prepares what the picker tests share and drives their tables. A global environment installs the
 * translations for the whole run, while ServerFixture logs a user on before each test and resets
 * the client session after it. Search criteria get into a table in two ways: enterCriterion()
 * works the row's editor as a user would, and storeCriterion() writes the model directly, which
 * also allows values the editor wouldn't offer.
 */
#include "pickerstestsupport.h"

#include "gui/pickers/abstractsearcheditor.h"
#include "gui/pickers/searchtableview.h"

#include "support/server/clientsession.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

namespace talvessa::test {

namespace {

QTranslator* g_translator = nullptr;

} // namespace

void PickersEnvironment::SetUp()
{
    g_translator = new QTranslator;
    ASSERT_TRUE(g_translator->load(QStringLiteral(":build/client_en.qm")));
    QCoreApplication::installTranslator(g_translator);
}

void PickersEnvironment::TearDown()
{
    // Uninstalled before it is deleted, so the application never holds a dangling translator.
    QCoreApplication::removeTranslator(g_translator);
    delete g_translator;
    g_translator = nullptr;
}

ServerFixture::ServerFixture() = default;

ServerFixture::~ServerFixture() = default;

void ServerFixture::SetUp()
{
    qelt::data::User record;
    record.set_user_id(LoggedOnUserId);
    record.set_user_first_name("John");
    record.set_user_last_name("Doe");
    record.set_user_folder_id(HomeFolderId);
    m_user = m_server.addUser("jdoe", "Secret#1", record);
    const LogonOutcome outcome = logOn(m_server, "jdoe", "Secret#1");
    ASSERT_TRUE(outcome.installed);
    // Drops the logon's own requests, so receivedOpcodes() lists only what the test caused.
    m_server.clearRequests();
}

void ServerFixture::TearDown()
{
    resetClientSession();
}

std::vector<int> ServerFixture::receivedOpcodes() const
{
    std::vector<int> opcodes;
    for (const ServerRequest& request : m_server.requests())
        opcodes.push_back(request.majorOpcode);
    return opcodes;
}

void enterCriterion(
    SearchTableView* table, int row, int subject, int predicate, const QString& text, const QDate& date)
{
    QStandardItemModel* const model = table->getStandardItemModel();
    // Adds rows until the wanted one exists; an existing row is reused.
    while (model->rowCount() <= row)
        table->addRow(0);
    QWidget* const editor = table->indexWidget(model->index(row, 0));
    ASSERT_NE(qobject_cast<AbstractSearchEditor*>(editor), nullptr);
    child<QComboBox>(editor, "subjectComboBox")->setCurrentIndex(subject);
    child<QComboBox>(editor, "predicateComboBox")->setCurrentIndex(predicate);
    if (date.isValid()) {
        child<QDateEdit>(editor, "dateEdit")->setDate(date);
    } else {
        auto* field = child<QLineEdit>(editor, "textLineEdit");
        field->setText(text);
        // setText() doesn't emit this signal, so it is sent by hand, as leaving the field would.
        emit field->editingFinished();
    }
    // Confirms that the editor wrote the choices to the model.
    ASSERT_EQ(model->index(row, 0).data(SearchTableView::SubjectRole).toInt(), subject);
    ASSERT_EQ(model->index(row, 0).data(SearchTableView::PredicateRole).toInt(), predicate);
}

void storeCriterion(
    SearchTableView* table, int row, int subject, int predicate, const QString& text, const QDate& date)
{
    QStandardItemModel* const model = table->getStandardItemModel();
    while (model->rowCount() <= row)
        table->addRow(0);
    // Without its editor, so that nothing writes the editor's own values back.
    table->closePersistentEditor(model->index(row, 0));
    // The model takes ownership in setItem() and deletes the item it replaces.
    QStandardItem* item = new QStandardItem;
    item->setData(subject, SearchTableView::SubjectRole);
    item->setData(predicate, SearchTableView::PredicateRole);
    item->setData(text, SearchTableView::TextRole);
    item->setData(date, SearchTableView::DateRole);
    model->setItem(row, 0, item);
}

void clickResultRow(QTableWidget* table, int row)
{
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    // Without a visible cell the click would land elsewhere.
    ASSERT_TRUE(cell.isValid()) << "row " << row << " is not visible";
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

QStringList rowTexts(const QTableWidget* table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->item(row, column);
        // A cell without an item counts as empty, so the list has one text per column.
        texts.append(item ? item->text() : QString());
    }
    return texts;
}

// Initializing this variable registers the environment before the tests run; GoogleTest owns the
// object and deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment
    = ::testing::AddGlobalTestEnvironment(new PickersEnvironment);

} // namespace talvessa::test
