#pragma once

#include "messageviewer.h"

#include <QPointer>

class QAction;
class QCheckBox;
class QLabel;

// What the message reader and the message editor share: the read-only chain pane of the message
// viewer with a label and four content filters under it — "Copied to the Clipboard", "Exported
// to a Text File", "Exported to a PDF File" and "Printed". A page built under the checked filters
// holds only messages that allow every checked use, and the window enables the copy, export and
// print actions only while the matching filter is checked.
//
// Nothing on the pane can be selected until the window allows it. Once it does, text still leaves
// the pane only through the window's audited Copy action: the copy key is routed to that action,
// and a selection cannot be dragged out.
//
// The label and the boxes are created without a parent; the window that lays them out owns them.
class MessageReaderMixin : public MessageViewer
{
public:
    MessageReaderMixin();
    ~MessageReaderMixin() override;

    MessageReaderMixin(const MessageReaderMixin&) = delete;
    MessageReaderMixin& operator=(const MessageReaderMixin&) = delete;

protected:
    // Routes the copy key of the pane to the action (nothing happens while it is disabled) and
    // keeps selections from being dragged out of the pane.
    void guardMessageReaderCopy(QAction* copyAction);

    QLabel* m_filterContentsLabel;
    QCheckBox* m_filterCopiedToClipboardCheckBox;
    QCheckBox* m_filterExportedToTextFileCheckBox;
    QCheckBox* m_filterExportedToPdfFileCheckBox;
    QCheckBox* m_filterPrintedCheckBox;

private:
    // Watches the pane for the copy key and for drags; removed before the window takes the pane
    // down, so that it never sees the pane's own teardown.
    QPointer<QObject> m_copyGuard;
};
