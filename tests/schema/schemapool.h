#pragma once

#include <memory>
#include <string>
#include <vector>

namespace google::protobuf {
class Descriptor;
class FileDescriptor;
class Message;
} // namespace google::protobuf

namespace talvessa::test {

// The schema as the generated descriptor pool holds it: every file of package qelt.data that
// the test program registered, sorted by file name.
std::vector<const google::protobuf::FileDescriptor*> schemaFiles();

// The top-level messages of those files, in file-name order.
std::vector<const google::protobuf::Descriptor*> schemaMessages();

// The message of the given short name ("Document"); fails the calling test when there is none.
const google::protobuf::Descriptor* schemaMessage(const std::string& name);

// A new, empty instance of a schema message.
std::unique_ptr<google::protobuf::Message> newMessage(const google::protobuf::Descriptor* descriptor);

// Bytes written as hexadecimal pairs separated by blanks ("C0 3E 0A"), and back.
std::string bytesFromHex(const std::string& hex);
std::string hexFromBytes(const std::string& bytes);

} // namespace talvessa::test
