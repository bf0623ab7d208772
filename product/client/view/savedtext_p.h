#pragma once

// What the document editor and the message editor do alike around a save of their text: the
// read-back of a save whose outcome is unknown, and the read after a save the server did. Both lay
// what the store holds under the user's text, which is one field: the text is saved when the
// store holds what the save sent and the user typed nothing since; when he typed on it stays his,
// and unsaved. Private to the client's view library.

#include "storedrecord_p.h"

#include "gui/window/abstractmainwindow.h"
#include "gui/window/requestledger.h"
#include "network/exchangeflight.h"

#include <QTextDocument>

#include <functional>
#include <string>
#include <utility>

template <typename Record> class SavedText
{
public:
    // What the editor tells of its record.
    struct Hooks
    {
        // Reads the record as the store holds it now.
        std::function<Pending<storedrecord::Stored<Record>>()> read;
        // The text of a record.
        std::function<const std::string&(const Record&)> body;
        // Lays the stored record in the window: all of it after a read-back (whole), all but its
        // text after a save the server did (the text is the user's).
        std::function<void(const Record& stored, bool whole)> take;
        // The text the user edits.
        std::function<QTextDocument*()> text;
    };

    SavedText(AbstractMainWindow* window, Hooks hooks)
        : m_window(window)
        , m_hooks(std::move(hooks))
    { }

    // The text as a save sends it.
    std::string current() const { return m_hooks.text()->toHtml().toUtf8().toStdString(); }

    // What a save of `sent` reads back when its outcome is unknown: the record as the store holds
    // it, under the user's text; a record the store no longer holds is treated as deleted.
    RequestLedger::ReadBack readBack(const std::string& sent) const
    {
        return
            [window = m_window, hooks = m_hooks, sent](std::function<void(ReadBackQueue::ReadBack)> learnt) {
                hooks.read().then(
                    window, [window, hooks, sent, learnt](const storedrecord::Stored<Record>& stored) {
                        if (!stored.record) {
                            learnt(window->learntMissing(stored.missing.gone));
                            return;
                        }
                        if (hooks.body(*stored.record) == sent)
                            markSaved(hooks, sent);
                        hooks.take(*stored.record, true);
                        learnt(ReadBackQueue::ReadBack::Learnt);
                    });
            };
    }

    // A save of `sent` was done: the text is saved, unless the user typed on meanwhile.
    void markSaved(const std::string& sent) const { markSaved(m_hooks, sent); }

    // What other sessions changed in the record since it opened, read once a save is shown as
    // done, outside the save (nobody waits for it), and laid in the window; the text stays the
    // user's. learnt, when given, runs after with the record laid in the window, or null when
    // none was.
    void reread(std::function<void(const Record* stored)> learnt = nullptr) const
    {
        const ExchangeFlight::FollowUpScope followUp;
        m_hooks.read().then(m_window,
            [window = m_window, hooks = m_hooks, learnt](const storedrecord::Stored<Record>& stored) {
                const bool taken = lay(window, hooks, stored.record ? &*stored.record : nullptr);
                if (learnt)
                    learnt(taken ? &*stored.record : nullptr);
            });
    }

    // Lays in the window, as reread() does, a record the store holds that the window learnt from
    // another read. False when it was not laid (none, or the record is deleted).
    bool lay(const Record* stored) const { return lay(m_window, m_hooks, stored); }

private:
    static bool lay(const AbstractMainWindow* window, const Hooks& hooks, const Record* stored)
    {
        if (!stored || window->recordDeleted())
            return false;
        hooks.take(*stored, false);
        return true;
    }

    static void markSaved(const Hooks& hooks, const std::string& sent)
    {
        QTextDocument* text = hooks.text();
        if (text->toHtml().toUtf8().toStdString() == sent)
            text->setModified(false);
    }

    AbstractMainWindow* m_window;
    Hooks m_hooks;
};
