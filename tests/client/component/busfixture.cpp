#include "busfixture.h"

#include "client/component/actionprogress.h"
#include "core/lib/registry.h"

#include "support/server/clientsession.h"
#include "support/timeoutfactor.h"

#include "securitydescriptor3.pb.h"
#include "user3.pb.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

NewWindowsSweeper::NewWindowsSweeper()
    : m_before(QApplication::topLevelWidgets())
{ }

NewWindowsSweeper::~NewWindowsSweeper()
{
    sweep();
}

void NewWindowsSweeper::sweep()
{
    std::vector<QPointer<QWidget>> opened;
    // Windows without a parent only: the popups of their menus and combo boxes go with them.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!m_before.contains(widget) && !widget->parentWidget())
            opened.emplace_back(widget);
    // Deleting one window may delete others (its dialogs), hence the guarded pointers.
    for (const QPointer<QWidget>& widget : opened)
        delete widget.data();
}

BusFixture::BusFixture()
{
    talvessa::test::resetClientSession();
    m_server.useForDispatcher();
    // Nothing but the logon leaves the client outside a session.
    talvessa::test::openSession(m_server);
    m_component = std::make_unique<ApplicationComponent>(nullptr);
    m_sweeper.sweep();
    m_manager = new RecordingManager(m_component.get(), "manager", m_log);
    m_component->connectViewManager(m_manager);
    m_first = std::make_unique<RecordingWindow>("first", m_log);
    m_second = std::make_unique<RecordingWindow>("second", m_log);
    // The recording windows hear what reaches the bottom of the bus, replies included, as
    // recorders: no window of the client does.
    for (RecordingWindow* window : {m_first.get(), m_second.get()}) {
        m_manager->attach(window);
        QObject::connect(node<ExecutiveConnector>(), &ExecutiveConnector::deliverReply, window,
            &RecordingWindow::receiveReply);
    }
}

BusFixture::~BusFixture()
{
    m_second.reset();
    m_first.reset();
    m_component.reset();
    talvessa::test::resetClientSession();
}

void BusFixture::auditEverything()
{
    qelt::data::User user;
    user.set_user_id(41);
    user.set_user_name("auditor");
    user.mutable_user_security_descriptor()->set_audits(-1);
    Registry::instance()->setUser(user);
}

namespace {

// The waiting dialog's delay stretches as the tests' exchange time-outs do, in every test of the
// program.
class StretchedDialogDelay : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ActionProgress::setDialogDelay(talvessa::test::scaled(ActionProgress::m_DialogDelay));
    }
};

[[maybe_unused]] ::testing::Environment* const g_environment
    = ::testing::AddGlobalTestEnvironment(new StretchedDialogDelay);

} // namespace
