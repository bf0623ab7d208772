#pragma once

#include "recorders.h"

#include "client/component/applicationcomponent.h"

#include "support/server/testserver.h"
#include "support/settingsscope.h"

#include <QWidgetList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Deletes every top-level window that appeared since it was made (the console that the real
// console manager opens on the start-up event, and whatever the real managers open later), so
// that those windows neither hear a test's traffic nor outlive the test. The windows are deleted
// without a close event: closing the console would end the event loop.
class NewWindowsSweeper
{
public:
    NewWindowsSweeper();
    ~NewWindowsSweeper();
    NewWindowsSweeper(const NewWindowsSweeper&) = delete;
    NewWindowsSweeper& operator=(const NewWindowsSweeper&) = delete;

    void sweep();

private:
    QWidgetList m_before;
};

// The client's real bus, pointed at a loopback test server: two recording windows attached in
// the order "first", "second" by a recording manager that is wired after the eleven real ones,
// so it hears everything after them; the windows record the replies that reach the bottom of
// the bus too. The windows that the real managers open are swept away at
// once, so only the recording windows hear the tests' traffic. The session starts empty and is emptied again
// afterwards; the application carries the client's identity meanwhile, as the audit records name it.
class BusFixture : public ::testing::Test
{
protected:
    BusFixture();
    ~BusFixture() override;

    template <class Node> Node* node() const
    {
        return m_component->findChild<Node*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // A user record whose audit mask records every event with its details.
    static void auditEverything();

    talvessa::test::ProgramIdentity m_identity; // the program's names, as audit records give them
    NewWindowsSweeper m_sweeper;
    talvessa::test::TestServer m_server;
    BusLog m_log;
    std::unique_ptr<ApplicationComponent> m_component;
    RecordingManager* m_manager = nullptr; // a child of the component
    std::unique_ptr<RecordingWindow> m_first;
    std::unique_ptr<RecordingWindow> m_second;
};
