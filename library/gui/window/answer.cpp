/*
 * Picks the reason shown for a request by its verdict, with a general one where the judge gave
 * none.
 */
#include "answer.h"

#include "gui/replyreason.h"

QString Answer::whyNotDone() const
{
    switch (judged.verdict) {
    case replyverdict::Verdict::Refused:
    case replyverdict::Verdict::Unknown:
        return judged.why.isEmpty() ? replyreason::noReply() : judged.why;
    case replyverdict::Verdict::NotSent:
        // Checked only under NotSent, because notSent defaults to NoServer whatever the verdict.
        if (notSent == NotSentReason::Unserializable)
            return replyreason::unserializableRequest();
        return judged.why.isEmpty() ? replyreason::noReply() : judged.why;
    case replyverdict::Verdict::Done:
        break;
    }
    // Empty means done: ActionJob::noteIfNotDone then gathers no refusal.
    return QString();
}
