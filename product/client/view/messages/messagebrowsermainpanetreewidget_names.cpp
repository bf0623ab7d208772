#include "messagebrowsermainpanetreewidget.h"

void MessageBrowserMainPaneTreeWidget::readRecipients(int messageId)
{
    if (!findMessageItem(messageId))
        return;
    m_recipients.add(messageId);
    // A listing reads the names of its rows once they are all shown.
    if (m_batches == 0 && !m_listing.busy())
        m_recipients.start();
}

void MessageBrowserMainPaneTreeWidget::recipientAdded(const qelt::data::Message& row)
{
    const int messageId = row.message_user_message_id();
    if (row.has_message_user_field() && row.message_user_field() != qelt::data::Message::TO)
        return;
    if (!row.has_message_recipient() || !m_recipients.nameAdded(messageId, row.message_recipient()))
        readRecipients(messageId);
}

void MessageBrowserMainPaneTreeWidget::holdRecipients()
{
    m_recipients.hold();
}

void MessageBrowserMainPaneTreeWidget::releaseRecipients()
{
    // The rows of a load still going in are named once they are all in and sorted: those in
    // view then, and the current one, first.
    if (m_listing.busy()) {
        m_releaseWhenListed = true;
        return;
    }
    m_recipients.release();
}
