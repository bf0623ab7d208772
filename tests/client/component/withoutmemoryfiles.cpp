#include "withoutmemoryfiles.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<int> refusing {0};

} // namespace

// Stands in for the C library's function in the whole executable: the program's own definition
// comes before the shared library's, also for the calls of the libraries linked into it.
extern "C" int memfd_create(const char* name, unsigned int flags)
{
    if (refusing > 0) {
        errno = ENOSYS;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_memfd_create, name, flags));
}

namespace talvessa::test {

WithoutMemoryFiles::WithoutMemoryFiles()
{
    ++refusing;
}

WithoutMemoryFiles::~WithoutMemoryFiles()
{
    --refusing;
}

} // namespace talvessa::test
