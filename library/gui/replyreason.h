#pragma once

#include "component/common.h"
#include "opcode.h"
#include "sqlstate.h"

#include <QString>

#include <string>

namespace qelt::data {
class SQLDiagRec;
}

// Why the server did not do what a window asked, in the words the user reads: the windows put it
// beside their own text of what failed ("The folder 'Reports' was not created."), so that a user
// can tell a server that did not answer from one that refused, and a taken name from a missing
// folder. Texts of the shared context, so that every window gives the same reason the same way.
namespace replyreason {

// What the request asked for: a diagnostic of a broken reference means a missing folder, group or
// message to a write, and a folder or message still in use to a delete.
enum class Action { Write, Delete, Read };

// The reason of a failed exchange or refused reply. The error pair comes first: the client's
// pairs of common::noreply and (1, 1) mean that no usable reply came back (to a write that left,
// (-1, 2) says that it may or may not have been carried out; (-1, 3) that the reply was too
// large), any other pair but (0, 0) that the server refused the request, in the text of its error
// code (servererror), never by the bare pair. With the pair (0, 0),
// no diagnostic means a reply that could not be read; then the SQLSTATE of the diagnostic names
// the refusal; a diagnostic without one, a write the server did not carry out (a return code of
// 0). A session the server no longer knows is named as such, never by its error pair.
QString reason(common::Ercode majorErcode, common::Ercode minorErcode,
    const qelt::data::SQLDiagRec* diagnostic, Action action = Action::Write);

// That the server answered, but its reply could not be read, or lacks the record it must carry
// (a read's record, a create's new id).
QString unreadableReply();
// That the client could not put the request into a message: it never left, and the server
// knows nothing of it.
QString unserializableRequest();

// The reason() of a reply payload of the given type, parsed here.
template <typename Reply>
QString ofReply(common::Ercode majorErcode, common::Ercode minorErcode, const std::string& payload,
    Action action = Action::Write)
{
    if (majorErcode != 0 || minorErcode != 0)
        return reason(majorErcode, minorErcode, nullptr, action);
    Reply reply;
    return reason(0, 0, reply.ParseFromString(payload) ? &reply.sql_diag_rec() : nullptr, action);
}

// Whether the server carried out a write (an insert, update or delete): a return code other than
// 0 and no SQLSTATE in the diagnostic record. Every window judges a write's reply by this one
// rule, so that two windows that see the same reply never disagree about it.
template <typename Reply> bool carriedOut(const Reply& reply)
{
    return reply.return_code() != 0 && reply.sql_diag_rec().sqlc() == common::sqlstate::Success;
}

// The same for an exchange: the error pair (0, 0) as well.
template <typename Reply>
bool carriedOut(common::Ercode majorErcode, common::Ercode minorErcode, const Reply& reply)
{
    return majorErcode == 0 && minorErcode == 0 && carriedOut(reply);
}

// Why a write was not carried out, parsing the reply payload into `reply`: a failed exchange or a
// refusing error pair, a reply that does not parse, a return code of 0 or an SQLSTATE. Empty when
// the server carried it out.
template <typename Reply>
QString whyNotDone(common::Ercode majorErcode, common::Ercode minorErcode, const std::string& payload,
    Reply& reply, Action action = Action::Write)
{
    if (majorErcode != 0 || minorErcode != 0)
        return reason(majorErcode, minorErcode, nullptr, action);
    if (!reply.ParseFromString(payload))
        return unreadableReply();
    if (!carriedOut(reply))
        return reason(0, 0, &reply.sql_diag_rec(), action);
    return QString();
}

// Why a listing did not come, parsing the reply payload into `reply`: a failed exchange or a
// refusing error pair, a reply that does not parse, or an SQLSTATE in its diagnostic. Empty when
// `reply` holds what was asked for.
template <typename Reply>
QString whyNotRead(
    common::Ercode majorErcode, common::Ercode minorErcode, const std::string& payload, Reply& reply)
{
    if (majorErcode != 0 || minorErcode != 0)
        return reason(majorErcode, minorErcode, nullptr, Action::Read);
    if (!reply.ParseFromString(payload))
        return unreadableReply();
    if (reply.sql_diag_rec().sqlc() != common::sqlstate::Success)
        return reason(0, 0, &reply.sql_diag_rec(), Action::Read);
    return QString();
}

// That no usable reply came back.
QString noReply();
// That a write went out and no reply came: it may or may not have been carried out.
QString outcomeUnknown();
// That the server's reply was refused for its size.
QString replyTooLarge();

// Whether a refusal says that the record the request named no longer exists (SQLSTATE 02000):
// the window then treats the record as deleted.
bool saysGone(const qelt::data::SQLDiagRec& diagnostic);
template <typename Reply>
bool saysGone(common::Ercode majorErcode, common::Ercode minorErcode, const std::string& payload)
{
    Reply reply;
    return majorErcode == 0 && minorErcode == 0 && reply.ParseFromString(payload)
        && saysGone(reply.sql_diag_rec());
}
// That what the request named is not there (any more), or not for this user.
QString notFound();

} // namespace replyreason
