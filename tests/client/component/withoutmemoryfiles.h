#pragma once

namespace talvessa::test {

// While alive, this process cannot make in-memory files: memfd_create() fails with ENOSYS, as on
// a system without them, here and in a child forked meanwhile. The test executable that links it
// makes every other memfd_create() call as the system would.
class WithoutMemoryFiles
{
public:
    WithoutMemoryFiles();
    ~WithoutMemoryFiles();
    WithoutMemoryFiles(const WithoutMemoryFiles&) = delete;
    WithoutMemoryFiles& operator=(const WithoutMemoryFiles&) = delete;
};

} // namespace talvessa::test
