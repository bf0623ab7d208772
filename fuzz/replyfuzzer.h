#pragma once

#include <map>

// What the reply fuzzer has reached since the process started: the inputs run, the logon
// replies decoded whole (and the run that decoded the first, counted from 1; 0 while none has),
// and for each operation the replies whose payload parsed as its reply message.
struct ReplyFuzzerCounts
{
    unsigned long long runs = 0;
    unsigned long long logonsDecoded = 0;
    unsigned long long firstLogonRun = 0;
    std::map<int, unsigned long long> repliesParsed;
};

const ReplyFuzzerCounts& replyFuzzerCounts();
