#pragma once

#include "folder3.pb.h"

#include <string>

namespace talvessa::test {

// A folder with that id and name, and nothing else: its parent and owner are the caller's to set.
inline qelt::data::Folder folder(int id, const std::string& name)
{
    qelt::data::Folder record;
    record.set_folder_id(id);
    record.set_folder_name(name);
    return record;
}

} // namespace talvessa::test
