#pragma once

namespace qelt::data {
class SecurityDescriptor;
}

// The root of the security descriptor's proxies. It names the default fills that a descriptor
// writer applies; the bit layouts of the words are named by the proxies of the holders.
class SecurityDescriptorProxy
{
public:
    enum Initialization : int {
        InitializeNone = 0,
        InitializeGranted = 1,
        InitializeDenied = 2,
    };

    virtual ~SecurityDescriptorProxy();
};

// Two descriptors are equal when their ten fields are equal; an unset field compares as 0 or
// the empty text, and texts compare byte by byte. The keyrings use this to tell an edited key
// from its saved copy.
bool operator==(const qelt::data::SecurityDescriptor& lhs, const qelt::data::SecurityDescriptor& rhs);
bool operator!=(const qelt::data::SecurityDescriptor& lhs, const qelt::data::SecurityDescriptor& rhs);
