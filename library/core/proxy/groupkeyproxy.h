#pragma once

// The root of the group key's reader.
class GroupKeyProxy
{
public:
    virtual ~GroupKeyProxy();
};
