#pragma once

namespace google::protobuf {
class MessageLite;
}

namespace directexchange {

// One blocking exchange with the server for a window's own use, tag 1: serializes the request,
// exchanges it and parses the reply payload into reply. False when serializing, the exchange or
// parsing fails. The reply header's error pair is not looked at: a payload that parses is used.
bool exchange(int opcode, const google::protobuf::MessageLite& request, google::protobuf::MessageLite& reply);

} // namespace directexchange
