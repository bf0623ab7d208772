#pragma once

// The windows the benchmarks that time actions in the client's windows share: the shown windows
// of a class, a document browser over a served home folder, Alice's message browser over her
// root folder, and an edit made as the user types it. Each benchmark selects and waits in its own
// way (a real click on a screen, a signal offscreen), so the desk is given those two steps.

#include "benchrecords.h"
#include "loggedonbus.h"
#include "sampleoffice.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/sidepanelistwidget.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"

#include "gui/editor/textreader.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimerEvent>
#include <QTreeWidget>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>

namespace benchwindows {

// The visible windows of a class.
template <typename Window> QList<Window*> shownWindows()
{
    QList<Window*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            shown << window;
    }
    return shown;
}

template <typename Window> Window* shownWindow()
{
    const QList<Window*> shown = shownWindows<Window>();
    return shown.isEmpty() ? nullptr : shown.first();
}

// Closes the shown windows of a class, gone once this returns.
template <typename Window> void closeWindows()
{
    for (Window* window : shownWindows<Window>())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether what the benchmark works in (a window, a row) is there; the benchmark is skipped,
// saying what is missing, when it is not.
template <typename Thing> bool there(benchmark::State& state, const Thing* thing, const char* missing)
{
    if (!thing)
        state.SkipWithError(missing);
    return thing != nullptr;
}

// An edit at the end of the text, as typed: an editor's title shows the '*'.
inline void typeAtTheEnd(QTextDocument* document)
{
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" and one more line"));
}

// A document browser over a home folder of `count` documents, each with a body as long as a
// short note.
struct DocumentsBrowser
{
    DocumentsBrowser(benchsession::LoggedOnBus& bus, int count, std::size_t bodyBytes = 800)
        : served(bus.server, benchrecords::documentsReply(count, bodyBytes))
        , view(bus.loggedOn ? bus.open<DocumentBrowserView>(-26) : nullptr)
    { }

    QListWidgetItem* home() const { return view->sidePane()->item(0); }

    const benchrecords::ServedFolder served;
    QPointer<DocumentBrowserView> view;
};

// The subject of a message Alice received in the sample office.
inline const QString ReceivedSubject = QStringLiteral("Lunch on Friday?");

// Alice's message browser over her root folder, listed: `select` selects a row of the side pane
// as the benchmark's user does, `settle` waits for what that started.
struct MessageDesk
{
    MessageDesk(benchsession::Office& office, const std::function<void(QTreeWidgetItem*)>& select,
        const std::function<void()>& settle)
        : browser(office.bus.loggedOn ? office.bus.open<MessageBrowserView>(-29) : nullptr)
    {
        if (!browser)
            return;
        side = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
        list = browser->findChild<MessageBrowserMainPaneTreeWidget*>();
        select(side->getRootItem());
        benchsession::settle();
        settle();
    }

    // The listed message of that subject.
    QTreeWidgetItem* row(const QString& subject) const
    {
        for (int index = 0; list && index < list->topLevelItemCount(); ++index) {
            if (list->topLevelItem(index)->text(MessageBrowserMainPaneTreeWidget::SubjectColumn) == subject)
                return list->topLevelItem(index);
        }
        return nullptr;
    }

    // The row of the message Alice received, if it is listed.
    QTreeWidgetItem* received() const { return browser ? row(ReceivedSubject) : nullptr; }

    // The click of the run before is over (no double click comes of the next).
    void clickOver() const
    {
        for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(browser)) {
            QTimerEvent event(timer.timerId);
            QCoreApplication::sendEvent(browser, &event);
        }
    }

    // No row selected and the viewer pane empty, the click of the run before over.
    void clearPreview() const
    {
        clickOver();
        list->clearSelection();
        browser->getTextReader()->clear();
    }

    QPointer<MessageBrowserView> browser;
    MessageBrowserSidePaneTreeWidget* side = nullptr;
    MessageBrowserMainPaneTreeWidget* list = nullptr;
};

} // namespace benchwindows
