// The replaceable random method is deprecated in OpenSSL 3 but remains the one way to make the
// default generator fail on demand.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "support/server/failingrandom.h"

#include "security/crypto.h"

#include <openssl/rand.h>

namespace talvessa::test {

namespace {

int failBytes(unsigned char*, int)
{
    return 0;
}

int failStatus()
{
    return 0;
}

const RAND_METHOD failingMethod = {nullptr, failBytes, nullptr, nullptr, failBytes, failStatus};

} // namespace

FailingRandom::FailingRandom()
    : m_previous(RAND_get_rand_method())
{
    RAND_set_rand_method(&failingMethod);
    // Bytes drawn ahead before the failure began must not hide it.
    DiscardRandomReserve();
}

FailingRandom::~FailingRandom()
{
    RAND_set_rand_method(m_previous);
}

} // namespace talvessa::test
