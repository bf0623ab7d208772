#include "directexchange.h"

#include "network/exchangeflight.h"
#include "gui/replyreason.h"

#include <google/protobuf/message_lite.h>

#include <memory>
#include <utility>

namespace directexchange::detail {

Pending<Answer> sendPayload(int majorOpcode, int minorOpcode, const std::string& payload, AtCancel atCancel)
{
    Promise<Answer> promise;
    SentRequest request;
    request.majorOpcode = majorOpcode;
    request.minorOpcode = minorOpcode;
    request.payload = payload;
    const std::shared_ptr<ExchangeFlight> flight = ExchangeFlight::start(majorOpcode, minorOpcode, payload,
        [promise, request, majorOpcode](ExchangeFlight::Outcome& outcome) {
            // Asked of a session that has ended since, or when none was held: its sender is told
            // nothing, as the console told the end once.
            if (outcome.afterSessionEnd)
                return;
            Answer answer;
            answer.request = request;
            if (outcome.replied) {
                answer.majorErcode = outcome.majorErcode;
                answer.minorErcode = outcome.minorErcode;
                answer.payload = std::move(outcome.reply);
            } else {
                answer.majorErcode = outcome.noReplyMajorErcode();
                answer.minorErcode = outcome.noReplyMinorErcode();
            }
            answer.judged = outcome.read
                ? replyverdict::judge(
                    majorOpcode, answer.majorErcode, answer.minorErcode, answer.payload, std::move(outcome.parsed))
                : replyverdict::judge(majorOpcode, answer.majorErcode, answer.minorErcode, answer.payload);
            answer.action = outcome.action;
            promise.resolve(std::move(answer));
        },
        [majorOpcode](const std::string& reply) { return replyverdict::parse(majorOpcode, reply); });
    if (atCancel == AtCancel::AwaitWrite && replyverdict::writes(majorOpcode))
        flight->setAwaitsReplyAfterCancel();
    // Given up alone, as the user's Cancel gives up each exchange of the action it went out in:
    // the rest of that action (another window's requests of the same turn) goes on.
    promise.setCancel([weak = std::weak_ptr<ExchangeFlight>(flight)] {
        const std::shared_ptr<ExchangeFlight> sent = weak.lock();
        if (sent && !sent->landed())
            sent->giveUp();
    });
    return promise.pending();
}

Pending<Answer> sendMessage(
    int majorOpcode, const google::protobuf::MessageLite& request, int minorOpcode, AtCancel atCancel)
{
    std::string payload;
    if (request.SerializeToString(&payload))
        return sendPayload(majorOpcode, minorOpcode, payload, atCancel);
    Promise<Answer> promise;
    Answer answer;
    answer.request.majorOpcode = majorOpcode;
    answer.request.minorOpcode = minorOpcode;
    answer.notSent = NotSentReason::Unserializable;
    answer.judged.verdict = replyverdict::Verdict::NotSent;
    answer.judged.why = replyreason::unserializableRequest();
    promise.resolve(std::move(answer));
    return promise.pending();
}

} // namespace directexchange::detail
