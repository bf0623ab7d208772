#pragma once

#include "opcode.h"

#include <vector>

namespace google::protobuf {
class Descriptor;
}

namespace common {

// One named operation code and the schema messages it carries: the request that travels as the
// payload under the code and the reply that comes back. A null descriptor means that the schema
// has no such message (the terminate-session request carries an empty payload; several
// operations, and every local request, have no reply message).
struct Operation
{
    Opcode opcode;
    const char* name;
    const google::protobuf::Descriptor* request;
    const google::protobuf::Descriptor* reply;
};

// Every named code of opcode.h: the server operations by ascending code, then the local requests
// by descending code.
const std::vector<Operation>& operations();

// The operation of a code, or nullptr when the code names none.
const Operation* findOperation(Opcode opcode);

} // namespace common
