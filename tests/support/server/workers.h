#pragma once

#include <cstddef>
#include <functional>

namespace talvessa::test {

// Runs job(i) for every i below count on the machine's cores: the calling thread and helper
// threads, one for every other available core, started at the first call and kept until the
// process ends. It returns once every job has run. The server's logon decrypts and encrypts its
// values this way, as a server does on its cores. Jobs must not throw.
void runOnAllCores(std::size_t count, const std::function<void(std::size_t)>& job);

} // namespace talvessa::test
