#include "abstractmainwindow.h"

#include "gui/windowlayout.h"

AbstractMainWindow::AbstractMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    // Every dialog opens over a window of the client, so the rule is in force before the first.
    utils::FitDialogsWhenShown();
}

AbstractMainWindow::~AbstractMainWindow() = default;

void AbstractMainWindow::receiveRequest(common::Opcode, common::Opcode, const std::string&)
{ }

void AbstractMainWindow::receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    if (majorErcode != 0 || minorErcode != 0)
        processError(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
    else
        processReply(majorOpcode, minorOpcode, request, reply);
}

void AbstractMainWindow::receiveEvent(common::Evcode, common::Evcode, const std::string&)
{ }

void AbstractMainWindow::processReply(common::Opcode, common::Opcode, const std::string&, const std::string&)
{ }

void AbstractMainWindow::processError(
    common::Opcode, common::Opcode, const std::string&, common::Ercode, common::Ercode, const std::string&)
{ }
