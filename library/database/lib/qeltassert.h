#pragma once

// A broken precondition is reported and the program goes on: the check logs the source file,
// the line and the text of the expression through the ACE log at error priority, then the
// caller takes the path its contract states. Unlike ACE_ASSERT it never aborts and it stays
// active in release builds.
#define QELT_ASSERT(expression)                                                                              \
    do {                                                                                                     \
        if (!(expression))                                                                                   \
            ::qelt::assertionFailed(__FILE__, __LINE__, #expression);                                        \
    } while (false)

namespace qelt {

// Writes "ACE_ASSERT: file <file>, line <line>, assertion failed for '<expression>'." at
// LM_ERROR through the ACE log of the calling thread.
void assertionFailed(const char* file, int line, const char* expression);

} // namespace qelt
