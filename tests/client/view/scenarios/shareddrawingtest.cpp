// What every main window draws its icons and scroll bars from is shared by all windows of its kind.
// The style keeps the pixmaps it draws in Qt's pixmap cache under the key of the icon or palette
// they came from; a window with icons or a palette of its own would leave them behind at every
// close, where no later window finds them again (windowcycles_bench measures that memory). So a
// window opened, closed and opened again draws from the same keys.

#include "scenariofixture.h"

#include "opcode.h"
#include "tag.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>

#include <functional>
#include <set>
#include <string>
#include <utility>

namespace op = common::opcode;

namespace {

constexpr int EveryPermission = 0xFFF;

// The keys a window's drawing is cached under: its actions' and buttons' icons, its own icon and
// its scroll bars' palettes.
std::set<std::pair<char, qint64>> drawingKeys(QWidget* window)
{
    std::set<std::pair<char, qint64>> keys;
    keys.insert({'w', window->windowIcon().cacheKey()});
    for (const QAction* action : window->findChildren<QAction*>()) {
        if (!action->icon().isNull())
            keys.insert({'a', action->icon().cacheKey()});
    }
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->icon().isNull())
            keys.insert({'b', button->icon().cacheKey()});
    }
    for (const QScrollBar* bar : window->findChildren<QScrollBar*>())
        keys.insert({'s', bar->palette().cacheKey()});
    return keys;
}

} // namespace

class SharedDrawing : public talvessa::test::ScenarioFixture
{
protected:
    // Opens the window as the window that opens it does and returns the main window it opened.
    QWidget* open(const std::function<void()>& opening)
    {
        const QList<AbstractMainWindow*> before = windows<AbstractMainWindow>();
        opening();
        QCoreApplication::processEvents();
        for (AbstractMainWindow* window : windows<AbstractMainWindow>()) {
            if (!before.contains(window) && window != console())
                return window;
        }
        return nullptr;
    }

    static void close(QWidget* window)
    {
        QPointer<QWidget> closing = window;
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete closing.data();
    }
};

TEST_F(SharedDrawing, EveryMainWindowDrawsFromTheKeysOfTheOneBefore)
{
    const int home = m_user.user_folder_id();
    const int document = store().addDocument(home, "Budget", "The plan", "<p>Figures</p>");
    const int folder = store().addFolder(home, "Projects", "Work", m_user.user_id());
    qelt::data::Message own;
    own.set_message_user_id(m_user.user_id());
    own.set_message_folder_id(m_user.user_message_folder_id());
    own.set_message_subject("Plans");
    own.set_message_body("<p>Soon</p>");
    own.set_message_creation_date("2026-03-04 09:00:00");
    own.set_message_modification_date("2026-03-04 09:00:00");
    own.mutable_message_security_descriptor()->set_permissions(EveryPermission);
    own = store().addMessage(own);
    qelt::data::Message received = own;
    received.clear_message_id();
    received.set_message_user_id(m_other.user_id());
    received.set_message_folder_id(m_other.user_message_folder_id());
    received = store().addMessage(received);
    store().addRecipient(
        received.message_id(), m_user.user_id(), qelt::data::Message::TO, 1, m_user.user_message_folder_id());

    const qelt::data::Message copy = store().receivedCopy(received.message_id(), m_user.user_id());
    const auto onBus = [this](int opcode) {
        return [this, opcode] { talvessa::test::askOnBus(console(), opcode, 1, std::string()); };
    };
    const struct
    {
        const char* name;
        std::function<void()> opening;
    } windowCases[] = {
        {"document browser", onBus(op::OpenDocumentBrowser)},
        {"document editor", [this, document] { openDocumentEditor(document); }},
        {"document keyring", [this, document] { openDocumentKeyring(document, "Budget"); }},
        {"folder keyring", [this, folder] { openFolderKeyring(folder, "Projects"); }},
        {"document keys", onBus(-27)},
        {"folder keys", onBus(-28)},
        {"message browser", onBus(-29)},
        {"message editor", [this, own] { openMessage(op::OpenMessageEditor, own); }},
        {"message reader", [this, copy] { openMessage(op::OpenMessageReader, copy); }},
        {"user-group browser", onBus(-31)},
    };
    for (const auto& c : windowCases) {
        SCOPED_TRACE(c.name);
        QWidget* first = open(c.opening);
        ASSERT_NE(first, nullptr);
        const auto firstKeys = drawingKeys(first);
        close(first);
        QWidget* second = open(c.opening);
        ASSERT_NE(second, nullptr);
        const auto secondKeys = drawingKeys(second);
        close(second);
        EXPECT_GT(firstKeys.size(), 1u);
        EXPECT_EQ(firstKeys, secondKeys);
    }
}
