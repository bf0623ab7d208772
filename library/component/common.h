#pragma once

// The codes that travel on the component bus are plain integers: positive opcodes name server
// operations, negative ones local requests; error codes come in major/minor pairs (0, 0 on
// success); event codes name the bus events.
namespace common {

using Opcode = int;
using Ercode = int;
using Evcode = int;

} // namespace common
