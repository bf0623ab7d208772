#pragma once

#include "samplerecords.h"

#include <QString>

#include <functional>
#include <string>

class ConsoleView;
class DocumentBrowserView;
class QWidget;

namespace talvessa::test {
class ModalDriver;
class TestServer;
} // namespace talvessa::test

namespace talvessa::pictures {

class PictureBook;

// Walks through the client as a user would, as Alice, and pictures every window and dialog on
// the way: the console and its dialogs, the document windows, the keys, the messages and the
// user groups. Windows are opened through the real bus and actions; a modal dialog is pictured
// from inside its own event loop and then closed, so nothing the tour does waits for a person.
class Tour
{
public:
    Tour(PictureBook& book, talvessa::test::TestServer& server, const SampleRecords& records,
        ConsoleView* console);

    void run();

private:
    void console();
    void documents();
    void waiting(DocumentBrowserView* browser);
    void keys();
    void messages();
    void userGroups();
    // Last, since it ends the session: the box of a session the server ended.
    void sessionEnded();

    // Queues answers to the modal dialogs that trigger opens, runs it, and notes what the driver
    // could not do.
    void answer(
        const std::function<void(talvessa::test::ModalDriver&)>& queue, const std::function<void()>& trigger);
    // Pictures the modal dialog that trigger opens (after prepare), then closes it.
    void modal(const QString& name, const std::function<void()>& trigger,
        const std::function<void(QWidget*)>& prepare = std::function<void(QWidget*)>());
    // Sends a window-opening request into the bus as the console does; the window it opened.
    template <typename Window> Window* open(int opcode, int tag, const std::string& payload);
    // The window of the class that opening opened, once what it read has come; a problem naming
    // what when none did.
    template <typename Window> Window* opened(const std::function<void()>& opening, const QString& what);
    static void activate(QWidget* window);

    PictureBook& m_book;
    talvessa::test::TestServer& m_server;
    SampleRecords m_records;
    ConsoleView* m_console;
};

} // namespace talvessa::pictures
