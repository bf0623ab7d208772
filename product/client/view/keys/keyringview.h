#pragma once

#include "gui/window/abstractviewwindow.h"

class QAction;

// The base of the document and folder keyring windows, in which an owner edits, saves, reverts
// and deletes the keys given out on one document or folder. It owns the actions both windows
// share and places them in the menus and on the tool bar (the concrete window calls the
// initialize steps), and asks whether to save when a window with unsaved key changes is closed.
// It keeps no keys and sends nothing: that is the concrete window's.
class KeyringView : public AbstractViewWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyringView)

public:
    explicit KeyringView(QWidget* parent);
    ~KeyringView() override;

    // True when a key shown in the window has changes not yet saved.
    virtual bool isModified() const = 0;
    // True when every key with changes not yet saved is in a save on its way.
    virtual bool changesBeingSaved() const = 0;

public slots:
    virtual void revertKey() = 0;
    virtual void revertAllKeys() = 0;
    virtual void saveKey() = 0;
    virtual void saveAllKeys() = 0;
    virtual void setActiveHours() = 0;
    virtual void setSessionDuration() = 0;
    virtual void setExpirationDate() = 0;
    virtual void setPasscode() = 0;
    virtual void deleteKey() = 0;

protected:
    bool queryClose(CloseReason reason) override;
    // The document or folder was deleted with its keys: nothing can be saved to them.
    QString recordDeletedStatus() const override;

    void initializeFileMenu();
    void initializeEditMenu();
    void initializeViewMenu();
    void initializeToolsMenu();
    void initializeStandardToolBar();

    QAction* m_revertAction;
    QAction* m_revertAllAction;
    QAction* m_saveAction;
    QAction* m_saveAllAction;
    QAction* m_closeAction;
    QAction* m_setActiveHoursAction;
    QAction* m_setSessionDurationAction;
    QAction* m_setExpirationDateAction;
    QAction* m_setPasscodeAction;
    QAction* m_deleteAction;
    QAction* m_viewMonthsAction;
    QAction* m_viewDaysAction;
    QAction* m_viewPermissionsAction;
    QAction* m_aboutAction;
};
