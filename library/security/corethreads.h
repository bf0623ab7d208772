#pragma once

#include <cstddef>
#include <functional>

// Independent jobs shared out over the machine's cores: the RSA operations of a logon are each
// some tenths of a millisecond and do not depend on each other.
namespace corethreads {

// The cores this process may run on.
std::size_t AvailableCores();

// Runs job(i) for every i below count on the calling thread and on helper threads, one for every
// other available core, started at the first call and kept until the process ends, so that a
// batch pays for no thread of its own. Returns once every job has run. Batches run one after the
// other. The job must not throw.
void RunOnAllCores(std::size_t count, const std::function<void(std::size_t)>& job);

} // namespace corethreads
