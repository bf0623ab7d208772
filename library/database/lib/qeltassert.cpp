/*
 * Logs a failed check and returns; %C takes narrow strings even in wide-character builds.
 */
#include "database/lib/qeltassert.h"

#include <ace/Log_Msg.h>

namespace qelt {

void assertionFailed(const char* file, int line, const char* expression)
{
    ACE_ERROR((LM_ERROR, ACE_TEXT("ACE_ASSERT: file %C, line %d, assertion failed for '%C'.\n"), file, line,
        expression));
}

} // namespace qelt
