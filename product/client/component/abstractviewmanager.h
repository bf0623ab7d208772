#pragma once

#include "client/component/component.h"

class AbstractMainWindow;
class ApplicationComponent;

// The base of the view managers, which open, raise and close windows in answer to requests and
// replies. A manager sits between the service bus and the executive bus: it hears the events
// and replies that descend to the windows (after the windows) and the requests that the windows
// send (after the service router). Replies are sorted: a non-zero error pair goes to
// processError, every other reply to processReply. A manager is a child of the application
// component and attaches each window it opens below the executive bus with connectView.
class AbstractViewManager : public Component
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractViewManager)

public:
    explicit AbstractViewManager(ApplicationComponent* applicationComponent);
    ~AbstractViewManager() override;

    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,
        const std::string& event = std::string()) override;
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;

public slots:
    virtual void processReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), const std::string& reply = std::string());
    virtual void processError(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string());

protected:
    ApplicationComponent* applicationComponent() const;
    // Attaches a window this manager opened below the executive bus, so that it hears the bus's
    // events and replies and its requests reach the bus. The caller shows the window whatever
    // the result.
    bool connectView(AbstractMainWindow* window) const;

private:
    ApplicationComponent* m_applicationComponent;
};
