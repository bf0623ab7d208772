#pragma once

// One direct exchange with the server for the document windows, wizards and docks that need an
// answer on the spot. Private to the client's view library.

#include "gui/replyreason.h"
#include "network/messagedispatcher.h"

#include "sqlstate.h"

#include <QString>
#include <QtGlobal>

#include <google/protobuf/message_lite.h>

#include <exception>
#include <string>

namespace serverexchange {

// True when the exchange delivered a reply (whatever its error pair), which is then in reply.
// A failing cryptographic library counts as a failed exchange instead of escaping the caller.
inline bool Exchange(int majorOpcode, int minorOpcode, const std::string& request, std::string& reply)
{
    try {
        MessageDispatcher dispatcher(majorOpcode, minorOpcode, request);
        if (!dispatcher.dispatch())
            return false;
        reply = dispatcher.getReply();
        return true;
    } catch (const std::exception& error) {
        qWarning("Direct exchange %d failed: %s", majorOpcode, error.what());
        return false;
    }
}

// The same with the error pair of the exchange: (0, 0) for a reply without error, the server's
// pair for its refusal, the client's pair of common::noreply when no usable reply came back.
inline void Exchange(int majorOpcode, int minorOpcode, const std::string& request, std::string& reply,
    common::Ercode& majorErcode, common::Ercode& minorErcode)
{
    majorErcode = -1;
    minorErcode = 1;
    try {
        MessageDispatcher dispatcher(majorOpcode, minorOpcode, request);
        if (!dispatcher.dispatch()) {
            majorErcode = dispatcher.noReplyMajorErcode();
            minorErcode = dispatcher.noReplyMinorErcode();
            return;
        }
        majorErcode = dispatcher.getMajorErcode();
        minorErcode = dispatcher.getMinorErcode();
        reply = dispatcher.getReply();
    } catch (const std::exception& error) {
        qWarning("Direct exchange %d failed: %s", majorOpcode, error.what());
    }
}

// A select of the window's own, judged as every listing is: the exchange gave a reply without
// error, the reply parses and its diagnostic holds no SQLSTATE. The empty string then, else why
// not, in the words the user reads.
template <typename Reply>
QString Select(
    int majorOpcode, const google::protobuf::MessageLite& request, Reply& reply, int minorOpcode = 1)
{
    using replyreason::Action;
    std::string payload;
    if (!request.SerializeToString(&payload))
        return replyreason::reason(0, 0, nullptr, Action::Read);
    std::string replyPayload;
    common::Ercode majorErcode = -1;
    common::Ercode minorErcode = 1;
    Exchange(majorOpcode, minorOpcode, payload, replyPayload, majorErcode, minorErcode);
    if (majorErcode != 0 || minorErcode != 0)
        return replyreason::reason(majorErcode, minorErcode, nullptr, Action::Read);
    if (!reply.ParseFromString(replyPayload))
        return replyreason::reason(0, 0, nullptr, Action::Read);
    if (reply.sql_diag_rec().sqlc() != common::sqlstate::Success)
        return replyreason::reason(0, 0, &reply.sql_diag_rec(), Action::Read);
    return QString();
}

} // namespace serverexchange
