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
