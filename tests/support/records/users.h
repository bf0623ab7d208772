#pragma once

#include "user3.pb.h"

#include <string>

namespace talvessa::test {

// A user with that id and names; the middle name only when one is given.
inline qelt::data::User user(
    int id, const std::string& last, const std::string& first, const std::string& middle = {})
{
    qelt::data::User record;
    record.set_user_id(id);
    record.set_user_last_name(last);
    record.set_user_first_name(first);
    if (!middle.empty())
        record.set_user_middle_name(middle);
    return record;
}

} // namespace talvessa::test
