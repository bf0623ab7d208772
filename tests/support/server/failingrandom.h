#pragma once

struct rand_meth_st;

namespace talvessa::test {

// While alive, OpenSSL's random generator fails every request, so tests can show that a broken
// random source raises an error instead of leaving a zero or repeated nonce or salt.
class FailingRandom
{
public:
    FailingRandom();
    ~FailingRandom();
    FailingRandom(const FailingRandom&) = delete;
    FailingRandom& operator=(const FailingRandom&) = delete;

private:
    const rand_meth_st* m_previous;
};

} // namespace talvessa::test
