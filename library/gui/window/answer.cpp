#include "answer.h"

#include "gui/replyreason.h"

QString Answer::whyNotDone() const
{
    switch (judged.verdict) {
    case replyverdict::Verdict::Refused:
    case replyverdict::Verdict::Unknown:
        return judged.why.isEmpty() ? replyreason::noReply() : judged.why;
    case replyverdict::Verdict::NotSent:
        if (notSent == NotSentReason::Unserializable)
            return replyreason::unserializableRequest();
        if (notSent == NotSentReason::NoServer)
            return judged.why.isEmpty() ? replyreason::noReply() : judged.why;
        return QString();
    case replyverdict::Verdict::Done:
    case replyverdict::Verdict::Gone:
        break;
    }
    return QString();
}
