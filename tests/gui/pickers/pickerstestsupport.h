#pragma once

#include "support/printers.h"
#include "support/server/testserver.h"

#include "user3.pb.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

class QDate;
class QTableWidget;
class SearchTableView;

namespace talvessa::test {

// The logged-on user of the fixtures.
constexpr int LoggedOnUserId = 7;
constexpr int HomeFolderId = 100;

// The shipped translation for the whole run: the criterion editors translate their subjects on
// the first editor of the process.
class PickersEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;
};

// "jdoe" logged on to a loopback server (user id 7, home folder 100); each test scripts the
// server's answers per opcode and reads back what the server received.
class ServerFixture : public ::testing::Test
{
protected:
    ServerFixture();
    ~ServerFixture() override;

    void SetUp() override;
    void TearDown() override;

    // Every request of the opcode answers with the reply record.
    template <typename Reply> void answer(int opcode, const Reply& reply)
    {
        const std::string payload = reply.SerializeAsString();
        m_server.setHandler(opcode, [payload](const ServerRequest&) { return ServerReply::ok(payload); });
    }

    // The requests of the opcode that the server received, parsed, in order.
    template <typename Request> std::vector<Request> received(int opcode) const
    {
        std::vector<Request> requests;
        for (const ServerRequest& request : m_server.requests()) {
            if (request.majorOpcode != opcode)
                continue;
            EXPECT_TRUE(request.decrypted);
            EXPECT_EQ(request.minorOpcode, 1);
            Request parsed;
            EXPECT_TRUE(parsed.ParseFromString(request.payload));
            requests.push_back(parsed);
        }
        return requests;
    }

    // The opcodes the server received since the logon, in order.
    std::vector<int> receivedOpcodes() const;

    TestServer m_server;
    qelt::data::User m_user;
};

// The values of a repeated field (strings or numbers), for comparisons.
template <typename Field> auto texts(const Field& field)
{
    using Value = std::decay_t<decltype(*field.begin())>;
    return std::vector<Value>(field.begin(), field.end());
}

// Finds a child by object name, failing the test when there is none.
template <typename T> T* child(const QWidget* parent, const char* objectName)
{
    T* const found = parent->findChild<T*>(QString::fromLatin1(objectName));
    EXPECT_NE(found, nullptr) << objectName;
    return found;
}

// A criterion entered through the row's editor, as a user would: subject, predicate, then the
// text (finished with editing) or the date. Rows are added at the end as needed.
void enterCriterion(SearchTableView* table, int row, int subject, int predicate, const QString& text,
    const QDate& date = QDate());

// Stores a criterion in the row's roles directly, for values no editor would produce; the row's
// editor is closed first.
void storeCriterion(
    SearchTableView* table, int row, int subject, int predicate, const QString& text, const QDate& date);

// Clicks the cell of column 0 of a result row, which toggles the row's selection.
void clickResultRow(QTableWidget* table, int row);

// The texts of a result row, column by column.
QStringList rowTexts(const QTableWidget* table, int row);

} // namespace talvessa::test
