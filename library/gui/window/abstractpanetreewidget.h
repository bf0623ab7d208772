#pragma once

#include "component/icomponent.h"

#include <QTreeWidget>

#include <string>

class QTreeWidgetItem;

// The base of the tree panes of the browsers. A pane has the bus signals and slots of a node so
// that panes and windows share one shape, but it is never attached to a bus: only the window
// that holds it is. The owning window is the parent widget given to the constructor.
class AbstractPaneTreeWidget : public QTreeWidget, public IComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractPaneTreeWidget)

public:
    explicit AbstractPaneTreeWidget(QWidget* parent = nullptr);
    ~AbstractPaneTreeWidget() override;

    // The selected item when exactly one item is selected, otherwise null.
    QTreeWidgetItem* getSelectedTreeWidgetItem() const;

signals:
    void deliverEvent(
        common::Evcode majorEvcode, common::Evcode minorEvcode = 1, const std::string& event = std::string());
    void deliverReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string());
    void deliverRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string());

public slots:
    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,
        const std::string& event = std::string()) override;
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;

protected:
    // A key that moves among the rows chooses the row it leaves the keyboard on, as the view's
    // keys choose the rows they move to (panekeys::chooseReachedRow).
    void keyPressEvent(QKeyEvent* event) override;

    QWidget* m_window; // not owned: the window owns the pane
};
