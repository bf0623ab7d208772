#include "replyreason.h"

#include "network/servererror.h"

#include "sqldiagrec3.pb.h"
#include "sqlstate.h"

#include <QCoreApplication>

namespace replyreason {

namespace {

QString shared(const char* key)
{
    return QCoreApplication::translate("Linguist", key);
}

// The SQLSTATE as its five characters: the text the server sent when it is one, else the packed
// value written out; nothing else of the server's text reaches the user.
QString stateText(const qelt::data::SQLDiagRec& diagnostic)
{
    const std::string& text = diagnostic.sqls();
    if (common::sqlstate::pack(text))
        return QString::fromStdString(text);
    const std::optional<std::string> unpacked = common::sqlstate::unpack(diagnostic.sqlc());
    return unpacked ? QString::fromStdString(*unpacked) : QString::number(diagnostic.sqlc());
}

// The error the server refuses a request with when it no longer knows the session it names.
constexpr common::Ercode BadSessionErcode = 66;
constexpr std::int32_t NotFound = *common::sqlstate::pack("02000");
constexpr std::int32_t NotPermitted = *common::sqlstate::pack("42501");

} // namespace

QString unreadableReply()
{
    return shared(QT_TRANSLATE_NOOP("Linguist", "UnreadableReplyReason"));
}

QString unserializableRequest()
{
    return shared(QT_TRANSLATE_NOOP("Linguist", "UnserializableRequestReason"));
}

QString noReply()
{
    return shared(QT_TRANSLATE_NOOP("Linguist", "NoReplyReason"));
}

QString outcomeUnknown()
{
    return shared(QT_TRANSLATE_NOOP("Linguist", "OutcomeUnknownReason"));
}

QString replyTooLarge()
{
    return shared(QT_TRANSLATE_NOOP("Linguist", "ReplyTooLargeReason"));
}

bool saysGone(const qelt::data::SQLDiagRec& diagnostic)
{
    return diagnostic.sqlc() == NotFound;
}

QString notFound()
{
    return shared(QT_TRANSLATE_NOOP("Linguist", "NotFoundReason"));
}

QString reason(common::Ercode majorErcode, common::Ercode minorErcode,
    const qelt::data::SQLDiagRec* diagnostic, Action action)
{
    // A reply too large to be read leaves a write's outcome as unknown as no reply does.
    if (majorErcode == common::noreply::Major && minorErcode == common::noreply::TooLarge)
        return action == Action::Read
            ? replyTooLarge()
            : shared(QT_TRANSLATE_NOOP("Linguist", "ReplyTooLargeOutcomeUnknownReason"));
    // A read that went out and got no reply changed nothing: that no reply came is all there is
    // to say. A write may have been carried out.
    if (majorErcode == common::noreply::Major && minorErcode == common::noreply::Unknown)
        return action == Action::Read ? noReply() : outcomeUnknown();
    // The user gave it up: the server is not to blame. A write that had left may still have been
    // carried out.
    if (common::noreply::cancelled(majorErcode, minorErcode))
        return action != Action::Read && minorErcode == common::noreply::CancelledUnanswered
            ? outcomeUnknown()
            : shared(QT_TRANSLATE_NOOP("Linguist", "CancelledReason"));
    if ((majorErcode == -1 || majorErcode == 1) && minorErcode == 1)
        return noReply();
    if (majorErcode == BadSessionErcode)
        return shared(QT_TRANSLATE_NOOP("Linguist", "SessionEndedReason"));
    // In the error's own words, the pair beside them for whoever the user asks for help.
    if (majorErcode != 0 || minorErcode != 0)
        return shared(QT_TRANSLATE_NOOP("Linguist", "ServerErrorReason"))
            .arg(QCoreApplication::translate(servererror::TextContext, servererror::textKey(majorErcode)))
            .arg(majorErcode)
            .arg(minorErcode);
    if (!diagnostic)
        return unreadableReply();
    const std::int32_t state = diagnostic->sqlc();
    if (state == common::sqlstate::Success)
        return shared(QT_TRANSLATE_NOOP("Linguist", "NotCarriedOutReason"));
    if (state == common::sqlstate::UniqueViolation)
        return shared(QT_TRANSLATE_NOOP("Linguist", "DuplicateNameReason"));
    if (state == common::sqlstate::ForeignKeyViolation)
        return action == Action::Delete ? shared(QT_TRANSLATE_NOOP("Linguist", "StillReferencedReason"))
                                        : shared(QT_TRANSLATE_NOOP("Linguist", "MissingReferenceReason"));
    if (state == NotFound)
        return notFound();
    if (state == NotPermitted)
        return shared(QT_TRANSLATE_NOOP("Linguist", "NotPermittedReason"));
    return shared(QT_TRANSLATE_NOOP("Linguist", "DatabaseErrorReason")).arg(stateText(*diagnostic));
}

} // namespace replyreason
