#include "recordids.h"

#include <QtGlobal>

namespace recordids {

void LogLeftOut(const char* what, int invalid, int firstInvalid, int duplicates, int firstDuplicate)
{
    if (invalid > 0)
        qWarning("%s: %d record(s) under an id the server may not send (the first %d) left out", what,
            invalid, firstInvalid);
    if (duplicates > 0)
        qWarning("%s: %d record(s) under an id already listed (the first %d) left out", what, duplicates,
            firstDuplicate);
}

void LogOthers(const char* what, int requestedId, int others)
{
    qWarning("%s: %d record(s) beside the requested %d left out", what, others, requestedId);
}

} // namespace recordids
