// What the document editor learns of its document, and its saving and closing: the bus's events
// and the client's news of the document, the save as one action (the read-back of a save whose
// outcome is unknown, the write, the re-read of what was stored), and what closing keeps.

#include "documenteditorview.h"

#include "documenteditorview_p.h"

#include "client/component/buscodes.h"
#include "client/view/savedtext_p.h"
#include "client/view/storedrecord_p.h"
#include "core/proxy/documentkeyproxy.h"
#include "core/proxy/documentkeyreader.h"
#include "core/proxy/documentkeywriter.h"
#include "database/lib/dbtimestamp.h"
#include "gui/linguist.h"
#include "gui/replyreason.h"
#include "gui/utils.h"
#include "gui/window/actionjob.h"
#include "gui/window/directexchange.h"
#include "gui/window/documentrevisiondialog.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"
#include "gui/windowlayout.h"
#include "network/exchangeflight.h"

#include "documentkey3.pb.h"
#include "opcode.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "tag.h"
#include "updatedocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace documenteditor;

namespace {

// The largest document body a save sends, in bytes of UTF-8 HTML.
constexpr qsizetype MaximumBodySize = 1048576;

// Where the window of another session's revision goes: beside the editor where the screen has
// room for it, covering none of the editor; else at the screen's edge on the side with more room,
// below the editor's menus and tool bars, so that it covers as little of the user's text as it
// can and none of his menus.
QPoint revisionPlace(const QRect& area, const QRect& editor, const QSize& size, int textTop)
{
    QRect place(QPoint(editor.right() + 1, editor.top()), size);
    const int roomRight = area.right() - editor.right();
    const int roomLeft = editor.left() - area.left();
    if (roomRight >= size.width()) {
        place.moveLeft(editor.right() + 1);
    } else if (roomLeft >= size.width()) {
        place.moveRight(editor.left() - 1);
    } else {
        if (roomRight >= roomLeft)
            place.moveRight(area.right());
        else
            place.moveLeft(area.left());
        place.moveTop(textTop);
    }
    place.moveTop(qMax(area.top(), qMin(place.top(), area.bottom() - size.height() + 1)));
    place.moveLeft(qMax(area.left(), qMin(place.left(), area.right() - size.width() + 1)));
    return place.topLeft();
}

} // namespace

void DocumentEditorView::receiveEvent(
    common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event)
{
    if (majorEvcode == bus::EditorOptionsEvent) {
        if (isOwner())
            updateOptions();
    } else if (majorEvcode == bus::ClockTickEvent) {
        m_sessionDuration->timeoutEventHandler(minorEvcode, event);
    }
}

namespace {

// What an activation waits for before it reads the stored text again.
std::chrono::milliseconds recheckAfter = std::chrono::seconds(10);

} // namespace

void DocumentEditorView::setRecheckAfter(std::chrono::milliseconds span)
{
    recheckAfter = span;
}

bool DocumentEditorView::lastReadStale() const
{
    return !m_lastRead.isValid() || std::chrono::milliseconds(m_lastRead.elapsed()) >= recheckAfter;
}

void DocumentEditorView::changeEvent(QEvent* event)
{
    TextEditorView<DocumentEditor>::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        m_readOnActivation = false;
        return;
    }
    // Back in the window after a while: whether the stored text moved on meanwhile (another user
    // saved, through his key or as the owner) is read once, and told as after a save. Not while a
    // save learns it anyway, nor when the last read is only seconds old.
    if (m_readOnActivation || m_save || !lastReadStale() || isClosing() || recordDeleted() || sessionEnded()
        || m_editor->isReadOnly())
        return;
    m_readOnActivation = true;
    learnRevisions(m_sentBody);
}

void DocumentEditorView::takeTextLeft(const DocumentEditorView& left)
{
    m_textDocument->setHtml(left.m_textDocument->toHtml());
    m_textDocument->setModified(true);
    // The text builds on what the old window showed, not on what this one read: what was stored
    // since is another's, and a save over it is told.
    m_baseRevision = left.m_baseRevision;
    m_baseBody = left.m_baseBody;
    m_sentBody = left.m_sentBody;
    m_toldRevision = left.m_toldRevision;
}

void DocumentEditorView::recordNews(const RecordNotice& notice)
{
    // Another window changed this document (a rename, a move): keep what it changed, so that the
    // next save does not undo it, and keep the unsaved edits marked as such.
    const auto* changed = notice.as<qelt::data::Document>();
    if (notice.change != RecordNotice::Change::Changed || !changed
        || changed->document_id() != m_document.document_id()) {
        TextEditorView<DocumentEditor>::recordNews(notice);
        return;
    }
    qelt::data::Document carried = *changed;
    carried.clear_document_body();
    m_document.MergeFrom(carried);
    setCaption(m_textDocument->isModified());
    // Another window stored a text of its own: the store tells when, and the user is told.
    if (changed->has_document_body() && changed->document_body() != m_baseBody
        && changed->document_body() != m_sentBody)
        learnRevisions(m_sentBody);
}

void DocumentEditorView::learnRevisions(
    const std::string& sent, std::function<void(std::optional<qelt::data::Document>)> judged, Sent stored)
{
    if (!judged)
        judged = [this](const std::optional<qelt::data::Document>& other) { tellLater(other); };
    if (isClosing() || recordDeleted() || sessionEnded()) {
        judged(std::nullopt);
        return;
    }
    m_lastRead.start();
    // One read, after what it follows was shown: nobody waits for it. The owner whose text builds
    // on a known revision lists the revisions since it, which shows where the base ended and who
    // came after it; the current revision, which the listing leaves out, is read after it only
    // when the listing cannot tell it. Without the listing (not the owner, or the base is not
    // known) only the current revision is read and judged.
    const std::string base = m_baseRevision;
    const auto judge = [this, sent, base, judged](std::vector<qelt::data::Document> since) {
        // A later read moved the base on meanwhile: it judges what came since.
        if (base != m_baseRevision) {
            judged(std::nullopt);
            return;
        }
        judged(judgeRevisions(sent, std::move(since)));
    };
    const auto readCurrent = [this, judge](std::vector<qelt::data::Document> listed) {
        m_savedText->reread([judge, listed = std::move(listed)](const qelt::data::Document* current) mutable {
            if (current)
                listed.push_back(*current);
            judge(std::move(listed));
        });
    };
    if (!isOwner() || !DbTimestamp(base).isValid()) {
        readCurrent({});
        return;
    }
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(m_document.document_id());
    request.mutable_sys_period()->set_from(base);
    request.mutable_sys_period()->set_to(DbTimestamp::m_MaxTimestamp);
    const ExchangeFlight::FollowUpScope followUp;
    directexchange::send(request, tag::RevisionList)
        .then(this, [this, sent, base, stored, judge, readCurrent](const auto& answer) {
            const auto* reply = answer.reply();
            if (!answer.done() || !reply) {
                readCurrent({});
                return;
            }
            std::vector<qelt::data::Document> listed(reply->document().begin(), reply->document().end());
            // Nothing ended since the base: it is the current revision still, and nobody wrote.
            if (listed.empty() && stored == Sent::Earlier) {
                judge({});
                return;
            }
            // A listing that does not show where the base ended is not judged: the current
            // revision alone is.
            const auto fromOf = [](const qelt::data::Document& revision) {
                return DbTimestamp(revision.sys_period().from());
            };
            const auto baseListed
                = std::find_if(listed.begin(), listed.end(), [&base](const qelt::data::Document& revision) {
                      return revision.sys_period().from() == base;
                  });
            if (baseListed == listed.end()) {
                readCurrent({});
                return;
            }
            // The text just stored is the current revision unless it was replaced since, when it is
            // listed: the current one is then another's, read for its telling. Otherwise the
            // current revision is this save's, begun as the newest listed one ended, with that
            // one's name and fields and the text sent.
            const DbTimestamp baseStart(base);
            const bool sentReplaced
                = std::any_of(listed.begin(), listed.end(), [&](const qelt::data::Document& revision) {
                      return fromOf(revision) > baseStart && revision.document_body() == sent;
                  });
            if (stored == Sent::Earlier || sentReplaced) {
                readCurrent(std::move(listed));
                return;
            }
            const auto newest = std::max_element(listed.begin(), listed.end(),
                [&fromOf](const qelt::data::Document& a, const qelt::data::Document& b) {
                    return fromOf(a) < fromOf(b);
                });
            qelt::data::Document own = *newest;
            own.set_document_body(sent);
            own.mutable_sys_period()->set_from(newest->sys_period().to());
            own.mutable_sys_period()->set_to(DbTimestamp::m_MaxTimestamp);
            m_savedText->lay(&own);
            listed.push_back(std::move(own));
            judge(std::move(listed));
        });
}

std::optional<qelt::data::Document> DocumentEditorView::judgeRevisions(
    const std::string& sent, std::vector<qelt::data::Document> since)
{
    const DbTimestamp base(m_baseRevision);
    const auto startOf
        = [](const qelt::data::Document& revision) { return DbTimestamp(revision.sys_period().from()); };
    // The revisions after the base, each once, oldest first.
    since.erase(std::remove_if(since.begin(), since.end(),
                    [&](const qelt::data::Document& revision) {
                        return revision.document_id() != m_document.document_id()
                            || !startOf(revision).isValid() || (base.isValid() && startOf(revision) <= base);
                    }),
        since.end());
    std::stable_sort(
        since.begin(), since.end(), [&](const qelt::data::Document& a, const qelt::data::Document& b) {
            return startOf(a) < startOf(b);
        });
    since.erase(std::unique(since.begin(), since.end(),
                    [&](const qelt::data::Document& a, const qelt::data::Document& b) {
                        return startOf(a) == startOf(b);
                    }),
        since.end());
    if (since.empty())
        return std::nullopt;
    // Walking from the base: the first revision with the text this window sent is its own save;
    // any other that changed the text (not a rename, which keeps it) is another session's.
    const qelt::data::Document* other = nullptr;
    std::string previous = m_baseBody;
    bool ownSeen = sent.empty();
    for (const qelt::data::Document& revision : since) {
        if (!ownSeen && revision.document_body() == sent) {
            ownSeen = true;
        } else if (revision.document_body() != previous) {
            other = &revision;
        }
        previous = revision.document_body();
    }
    // The user's text now builds on the newest revision: what he was told of, or his own.
    m_baseRevision = since.back().sys_period().from();
    m_baseBody = since.back().document_body();
    if (!other)
        return std::nullopt;
    const DbTimestamp told(m_toldRevision);
    if (told.isValid() && startOf(*other) <= told)
        return std::nullopt;
    m_toldRevision = other->sys_period().from();
    return *other;
}

void DocumentEditorView::tellLater(const std::optional<qelt::data::Document>& revision)
{
    if (!revision)
        return;
    QMetaObject::invokeMethod(
        this, [this, revision = *revision] { tellOtherRevision(revision); }, Qt::QueuedConnection);
}

void DocumentEditorView::tellOtherRevision(const qelt::data::Document& revision)
{
    if (isClosing())
        return;
    // Kept, so that the user can open it again after he ignored it.
    m_toldOther = revision;
    m_toldRevisionAction->setEnabled(true);
    // The time as the revision history and the revision's own window show it: to the second.
    const QString when
        = QString::fromStdString(DbTimestamp(revision.sys_period().from())
                                     .toLocalStringOrEmpty(DbTimestamp::RfcForm, DbTimestamp::TimeZonePtr()));
    const QString name = utils::ShownText(m_document.document_name());
    // Saved on the way to the window's close: the text saved over the other revision is the
    // current one now, and the user may still keep the window to compare the two.
    const bool closing = closingOnceSaved() != CloseOnceSaved::No || closeAsked();
    QMessageBox box(QMessageBox::Information, QGuiApplication::applicationDisplayName(),
        closing ? tr("RevisionStoredElsewhereBeforeClose").arg(name, when)
                : tr("RevisionStoredElsewhere").arg(name, when),
        mayStayOpen() ? QMessageBox::Open | QMessageBox::Ignore : QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    if (mayStayOpen()) {
        box.setDefaultButton(QMessageBox::Open);
        box.setEscapeButton(QMessageBox::Ignore);
    }
    const QPointer<DocumentEditorView> self(this);
    const int answer = modal::exec(box);
    if (!self || modal::closing(this) || answer != QMessageBox::Open)
        return;
    if (closing) {
        // The close the save was to end in gives way: the user compares the texts first.
        closeOnceSaved(CloseOnceSaved::No);
        m_stayForRevision = closeAsked();
    }
    openRevisionBeside(revision);
}

void DocumentEditorView::openToldRevision()
{
    if (m_toldOther)
        openRevisionBeside(*m_toldOther);
}

void DocumentEditorView::openRevisionBeside(const qelt::data::Document& revision)
{
    // One window for the other revision: the one open shows what was asked for last.
    if (auto* shown = findChild<DocumentRevisionDialog*>(QStringLiteral("OtherRevision"))) {
        if (shown->property("revision").toString() == QString::fromStdString(revision.sys_period().from())) {
            shown->raise();
            shown->activateWindow();
            return;
        }
        shown->close();
    }
    auto* viewer = new DocumentRevisionDialog(utils::ShownText(m_document.document_name()),
        QString::fromStdString(revision.sys_period().from()), decodeHtml(revision.document_body()), this);
    viewer->setObjectName(QStringLiteral("OtherRevision"));
    viewer->setProperty("revision", QString::fromStdString(revision.sys_period().from()));
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setModal(false);
    viewer->adjustSize();
    const QRect area = screen() ? screen()->availableGeometry() : QRect();
    if (area.isValid()) {
        viewer->move(revisionPlace(area, frameGeometry(), viewer->frameGeometry().size(),
            m_editor->mapToGlobal(QPoint(0, 0)).y()));
    } else {
        utils::CascadeWindow(viewer, pos());
    }
    viewer->show();
}

bool DocumentEditorView::saveEnded(bool saved)
{
    const std::shared_ptr<Save> ended = std::exchange(m_save, nullptr);
    writes().update();
    if (closingOnceSaved() == CloseOnceSaved::No) {
        // Saved again, once this save had learnt what it replaced.
        if (ended && ended->again && m_textDocument->isModified())
            saveDocument(*ended->again);
        return false;
    }
    if (saved && m_textDocument->isModified()) {
        // Typed on while the save was on its way: the close's Save saves what stands now.
        saveDocument(tag::CloseSave);
        return true;
    }
    takeCloseOnceSaved();
    if (saved) {
        close();
        return true;
    }
    // The save failed and was told. The user chose to close: a close that cannot be refused (the
    // session duration ran out) goes without the edits; otherwise the window stays with them.
    if (!mayStayOpen()) {
        m_textDocument->setModified(false);
        close();
        return true;
    }
    return false;
}

void DocumentEditorView::checkStillStored()
{
    if (isClosing() || recordDeleted() || sessionEnded())
        return;
    // The refusal was told: the read is not the user's action any more.
    const ExchangeFlight::FollowUpScope followUp;
    readStored().then(this, [this](const storedrecord::Stored<qelt::data::Document>& stored) {
        if (!stored.record && stored.missing.gone)
            closeDeletedLater();
    });
}

// Saving and closing. Both look at the document's own text, which the editor does not show while
// the revision history is open.

void DocumentEditorView::saveDocument(int tag)
{
    // One save at a time: a second one would store the text twice. Save is off while the write
    // is on its way, and a close's Save waits for the answer of the one on its way; a Save asked
    // while the stored one still learns what it replaced goes after it.
    if (m_save) {
        if (m_save->stored)
            m_save->again = tag;
        return;
    }
    if (!m_textDocument->isModified() || !mayUpdate()) {
        saveEnded(!m_textDocument->isModified());
        return;
    }
    // A deleted document has nowhere to go, nor has an ended session: the window says so.
    if (!mayWriteOrTell()) {
        saveEnded(false);
        return;
    }
    const auto save = std::make_shared<Save>();
    save->tag = tag;
    m_save = save;
    writes().update();
    ActionJob::run(
        this,
        [this, save](const std::shared_ptr<ActionJob>& job) {
            // A save whose outcome is unknown is learnt first: saving again would store a second
            // copy of what may be stored already.
            readBackFirst(job->step<bool>([this, save, job](bool learnt) {
                if (!learnt)
                    job->refuse({QString(), QString(), replyreason::outcomeUnknown(),
                        RequestLedger::Verdict::Unknown});
                else if (m_keyHolder != 0 && !m_fixedRevision)
                    judgeBeforeSave(job, save);
                else
                    sendSave(job, save);
            }));
        },
        [this, save](const ActionJob::Result&) {
            if (m_save == save)
                saveEnded(save->stored);
        });
}

void DocumentEditorView::judgeBeforeSave(const std::shared_ptr<ActionJob>& job, const std::shared_ptr<Save>& save)
{
    // The owner learns after his save what came before it, from the revisions the store lists
    // him. A holder may not list them: the key shows him the current revision alone, which his
    // own save is about to replace, so it is read first. A read that fails stops nothing: the
    // save goes, with nothing to judge.
    const std::string sending = m_savedText->current();
    m_lastRead.start();
    job->add<storedrecord::Stored<qelt::data::Document>>(readStored(),
        [this, job, save, sending](const storedrecord::Stored<qelt::data::Document>& current) {
            if (current.record && !recordDeleted()) {
                // The current revision holds this window's own text when it is what is about to
                // go, or what its last save stored; any other text since the base is another's.
                const std::string& body = current.record->document_body();
                if (auto other = judgeRevisions(body == sending ? sending : m_sentBody, {*current.record}))
                    save->other = std::move(other);
            }
            sendSave(job, save);
        });
}

void DocumentEditorView::sendSave(const std::shared_ptr<ActionJob>& job, const std::shared_ptr<Save>& save)
{
    // The read-back may have found the text stored, or the document gone.
    if (!m_textDocument->isModified() || recordDeleted() || !mayUpdate()) {
        save->stored = !m_textDocument->isModified();
        tellAtEnd(job, save);
        return;
    }
    const QByteArray html = m_textDocument->toHtml().toUtf8();
    if (html.size() > MaximumBodySize) {
        QMessageBox box(this);
        box.setText(tr("DocumentContainsExcessCharacters").arg(html.size() - MaximumBodySize));
        modal::exec(box);
        tellAtEnd(job, save);
        return;
    }
    // The id and the text alone: the name, description, folder and descriptor the editor holds
    // are those of when it opened, and a rename, move or new description made since, in this
    // session or another, must stay.
    const std::string body = html.toStdString();
    qelt::data::UpdateDocumentRequest request;
    request.mutable_document()->set_document_id(m_document.document_id());
    request.mutable_document()->set_document_body(body);
    save->body = body;
    m_sentBody = body;
    job->add(requests().send(save->tag, request,
                 tr("DocumentNotSaved").arg(utils::ShownText(m_document.document_name())),
                 m_savedText->readBack(body)),
        [this, job, body, save](const Answer& answer) {
            if (answer.judged.recordGone) {
                // Another session deleted the document: the window treats it as deleted, as after
                // a delete in this client, and the close question tells the user; no second box.
                job->silence();
                closeDeletedLater();
                return;
            }
            if (!answer.done()) {
                // A save whose reply did not come stays marked as not saved until the read-back
                // tells whether the store holds it; one the user's Cancel kept from leaving stays
                // marked as not saved, and the window says it was cancelled.
                job->noteIfNotDone(answer);
                // A refusal that does not say why may be a document that is gone: the store tells.
                if (answer.verdict() == RequestLedger::Verdict::Refused)
                    checkStillStored();
                tellAtEnd(job, save);
                return;
            }
            // Text typed while the save was on its way is not saved by it.
            m_savedText->markSaved(body);
            setCaption(m_textDocument->isModified());
            save->stored = true;
            writes().update();
            // What the save replaced is learnt before the save ends, whether or not it ends in a
            // close: a revision of another session's that the user did not see is never replaced
            // in silence.
            learnRevisions(body,
                job->step<std::optional<qelt::data::Document>>(
                    [this, job, save](const std::optional<qelt::data::Document>& other) {
                        if (other)
                            save->other = other;
                        tellAtEnd(job, save);
                    }),
                Sent::JustStored);
        });
}

void DocumentEditorView::tellAtEnd(const std::shared_ptr<ActionJob>& job, const std::shared_ptr<Save>& save)
{
    if (!save->other)
        return;
    // Told from the event loop, outside the read that learnt it, as a step of the save: a close
    // that waits for the save waits for the user's answer.
    const std::function<void()> told = job->step<>([] { });
    QMetaObject::invokeMethod(
        this,
        [this, save, told] {
            if (save->other)
                tellOtherRevision(*std::exchange(save->other, std::nullopt));
            told();
        },
        Qt::QueuedConnection);
}

void DocumentEditorView::modificationChanged(bool changed)
{
    setCaption(changed);
    writes().update();
}

bool DocumentEditorView::queryClose(CloseReason)
{
    // The user opened the other revision his save told of: the close that waited for the save
    // gives way.
    if (std::exchange(m_stayForRevision, false) && mayStayOpen())
        return false;
    if (!m_textDocument->isModified())
        return true;
    // A save is on its way (Save, or the Save the user chose here before): its answer closes the
    // window, or says why not and keeps the edits. A document that is gone meanwhile can take no
    // save: the question is asked.
    if (m_save && !recordDeleted() && mayStayOpen())
        closeOnceSaved(CloseOnceSaved::Saving);
    // A close that cannot wait (the session duration ran out) does not wait for the save: when
    // the save on its way carries the very text shown, the window goes without a question;
    // otherwise the question is asked.
    if (m_save && !recordDeleted() && !mayStayOpen() && !m_save->body.empty()
        && m_save->body == m_textDocument->toHtml().toUtf8().toStdString())
        return true;
    if (closingOnceSaved() != CloseOnceSaved::No && !recordDeleted())
        return false;
    closeOnceSaved(CloseOnceSaved::No);
    // When the session duration has run out the window closes whatever the answer: there is no
    // Cancel. A deleted document takes no save; Cancel keeps the window with the text typed in
    // it, to copy, export or print it.
    const bool deleted = recordDeleted();
    const bool maySave = !deleted && mayUpdate();
    const QString name = utils::ShownText(m_document.document_name());
    const QString text = deleted ? tr("DocumentDeletedChangesNotSaved").arg(name)
                                 : QStringLiteral("%1 %2%3").arg(tr("DoYouWantToSaveChangesYouMadeTo"), name,
                                     Linguist::tr("QuestionMark"));
    QMessageBox box(
        QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    bool saveChosen = false;
    const bool closes = modal::askToSaveBeforeClosing(box, maySave, mayStayOpen(), [&saveChosen] {
        saveChosen = true;
        return false;
    });
    if (!saveChosen || modal::closing(this))
        return closes;
    // The window stays until the save's answer: saved, it closes; not saved, the user is told,
    // and the edits stay unless the close cannot be refused.
    closeOnceSaved(CloseOnceSaved::Asked);
    saveDocument(tag::CloseSave);
    return false;
}

bool DocumentEditorView::saveOnItsWay() const
{
    return m_save != nullptr;
}

std::optional<GoneRecord> DocumentEditorView::shownRecord() const
{
    return GoneRecord::document(m_document.document_id());
}

QString DocumentEditorView::unsavedChanges() const
{
    return m_textDocument->isModified() ? utils::ShownText(m_document.document_name()) : QString();
}

void DocumentEditorView::keepWithoutSession()
{
    // The text is shown as the user left it, and read only: what the descriptor lets him do with
    // it (find, copy, export, print) he still may; nothing reaches the server.
    if (m_revisionDockWidget->isVisible())
        m_revisionDockWidget->hide();
    qelt::data::DocumentKey scratch;
    *scratch.mutable_document_key_security_descriptor() = m_descriptor;
    DocumentKeyWriter writer(scratch, DocumentKeyProxy::InitializeNone);
    writer.setPermission(DocumentKeyProxy::PermissionUpdate, false);
    writer.setPermission(DocumentKeyProxy::PermissionCopyFromClipboard, false);
    const qelt::data::SecurityDescriptor reading = scratch.document_key_security_descriptor();
    const bool copy = DocumentKeyReader(scratch).permission(DocumentKeyProxy::PermissionCopyToClipboard);
    m_editor->setReadOnly(true);
    m_editor->setTextInteractionFlags(
        copy ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard : Qt::NoTextInteraction);
    setToolBarsEnabled(false);
    enableToolBars(reading);
    setDockWidgetsEnabled(false);
    setActionsEnabled(false);
    enableActions(reading);
    m_optionsAction->setEnabled(false);
    TextEditorView<DocumentEditor>::keepWithoutSession();
}
