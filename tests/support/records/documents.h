#pragma once

#include "document3.pb.h"

#include <string>

namespace talvessa::test {

// A document with that id and name, and nothing else: its folder, body, dates and terms are the
// caller's to set.
inline qelt::data::Document document(int id, const std::string& name)
{
    qelt::data::Document record;
    record.set_document_id(id);
    record.set_document_name(name);
    return record;
}

} // namespace talvessa::test
