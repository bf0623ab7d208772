#pragma once

#include "client/component/abstractviewmanager.h"
#include "gui/window/abstractmainwindow.h"

#include <string>

// The base of the view managers of the lists of the keys the user holds: every local request with
// the manager's opcode opens one more list, which fills itself. The concrete manager names the
// opcode and makes its kind of list.
class HeldKeysManager : public AbstractViewManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeldKeysManager)

public:
    ~HeldKeysManager() override = default;

    void receiveRequest(
        common::Opcode majorOpcode, common::Opcode = 1, const std::string& = std::string()) override
    {
        if (majorOpcode != m_openRequest)
            return;
        AbstractMainWindow* view = createView();
        connectView(view);
        view->show();
    }

protected:
    HeldKeysManager(ApplicationComponentBase* bus, common::Opcode openRequest)
        : AbstractViewManager(bus)
        , m_openRequest(openRequest)
    { }

    // A new list window without a parent.
    virtual AbstractMainWindow* createView() = 0;

private:
    const common::Opcode m_openRequest;
};
