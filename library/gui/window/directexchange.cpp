#include "directexchange.h"

#include "abstractmainwindow.h"

#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include <google/protobuf/message_lite.h>

#include <QtGlobal>

#include <exception>

namespace directexchange {

Pending<Answer> send(int majorOpcode, int minorOpcode, const std::string& payload)
{
    Promise<Answer> promise;
    SentRequest request;
    request.majorOpcode = majorOpcode;
    request.minorOpcode = minorOpcode;
    request.payload = payload;
    ExchangeFlight::start(majorOpcode, minorOpcode, payload,
        [promise, request, majorOpcode](const ExchangeFlight::Outcome& outcome) {
            Answer answer;
            answer.request = request;
            if (outcome.replied) {
                answer.majorErcode = outcome.majorErcode;
                answer.minorErcode = outcome.minorErcode;
                answer.payload = outcome.reply;
            } else {
                answer.majorErcode = outcome.noReplyMajorErcode();
                answer.minorErcode = outcome.noReplyMinorErcode();
            }
            answer.judged
                = replyverdict::judge(majorOpcode, answer.majorErcode, answer.minorErcode, answer.payload);
            answer.request.judged = answer.judged;
            // The client's own pairs (negative) say that the server did not answer.
            if (answer.majorErcode >= 0)
                AbstractMainWindow::serverAnswered();
            promise.resolve(std::move(answer));
        });
    return promise.pending();
}

Pending<Answer> send(int majorOpcode, const google::protobuf::MessageLite& request, int minorOpcode)
{
    std::string payload;
    if (request.SerializeToString(&payload))
        return send(majorOpcode, minorOpcode, payload);
    Promise<Answer> promise;
    Answer answer;
    answer.request.majorOpcode = majorOpcode;
    answer.request.minorOpcode = minorOpcode;
    answer.notSent = NotSentReason::Unserializable;
    answer.judged.verdict = replyverdict::Verdict::NotSent;
    answer.judged.why = replyreason::reason(0, 0, nullptr, replyreason::Action::Read);
    promise.resolve(std::move(answer));
    return promise.pending();
}

Exchanged exchange(int majorOpcode, int minorOpcode, const std::string& payload)
{
    Exchanged exchanged;
    try {
        MessageDispatcher dispatcher(majorOpcode, minorOpcode, payload);
        if (!dispatcher.dispatch()) {
            exchanged.majorErcode = dispatcher.noReplyMajorErcode();
            exchanged.minorErcode = dispatcher.noReplyMinorErcode();
        } else {
            exchanged.majorErcode = dispatcher.getMajorErcode();
            exchanged.minorErcode = dispatcher.getMinorErcode();
            exchanged.reply = dispatcher.getReply();
        }
    } catch (const std::exception& error) {
        qWarning("Direct exchange %d failed: %s", majorOpcode, error.what());
    }
    exchanged.judged
        = replyverdict::judge(majorOpcode, exchanged.majorErcode, exchanged.minorErcode, exchanged.reply);
    // The client's own pairs (negative) say that the server did not answer.
    if (exchanged.majorErcode >= 0)
        AbstractMainWindow::serverAnswered();
    return exchanged;
}

Exchanged exchange(int majorOpcode, const google::protobuf::MessageLite& request, int minorOpcode)
{
    std::string payload;
    if (!request.SerializeToString(&payload)) {
        Exchanged exchanged;
        exchanged.judged.verdict = replyverdict::Verdict::NotSent;
        exchanged.judged.why = replyreason::reason(0, 0, nullptr, replyreason::Action::Read);
        return exchanged;
    }
    return exchange(majorOpcode, minorOpcode, payload);
}

bool exchange(int majorOpcode, int minorOpcode, const std::string& payload, std::string& reply)
{
    Exchanged exchanged = exchange(majorOpcode, minorOpcode, payload);
    if (exchanged.majorErcode != 0 || exchanged.minorErcode != 0)
        return false;
    reply = std::move(exchanged.reply);
    return true;
}

bool exchange(
    int majorOpcode, const google::protobuf::MessageLite& request, google::protobuf::MessageLite& reply)
{
    const Exchanged exchanged = exchange(majorOpcode, request);
    return exchanged.majorErcode == 0 && exchanged.minorErcode == 0 && reply.ParseFromString(exchanged.reply);
}

QString select(int majorOpcode, const google::protobuf::MessageLite& request,
    google::protobuf::MessageLite& reply, int minorOpcode)
{
    replyverdict::Judged judged;
    return select(majorOpcode, request, reply, judged, minorOpcode);
}

QString select(int majorOpcode, const google::protobuf::MessageLite& request,
    google::protobuf::MessageLite& reply, replyverdict::Judged& judged, int minorOpcode)
{
    const Exchanged exchanged = exchange(majorOpcode, request, minorOpcode);
    judged = exchanged.judged;
    if (exchanged.judged.verdict != replyverdict::Verdict::Done)
        return exchanged.judged.why.isEmpty() ? replyreason::noReply() : exchanged.judged.why;
    if (!reply.ParseFromString(exchanged.reply))
        return replyreason::reason(0, 0, nullptr, replyreason::Action::Read);
    return QString();
}

} // namespace directexchange
