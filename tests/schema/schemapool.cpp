/*
 * Reads the compiled-in protobuf schema and converts between byte strings and hex text for the
 * tests. The message list is built on the file list, so the package filter and name order are
 * decided once. The descriptors belong to the process-wide generated pool, so callers must not
 * delete them, while a new message belongs to its caller.
 */
#include "schemapool.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor_database.h>
#include <google/protobuf/message.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace talvessa::test {

std::vector<const google::protobuf::FileDescriptor*> schemaFiles()
{
    std::vector<std::string> names;
    // The generated pool builds files lazily on lookup and cannot list them, so the names come
    // from the database behind it.
    google::protobuf::DescriptorPool::internal_generated_database()->FindAllFileNames(&names);
    std::sort(names.begin(), names.end());
    std::vector<const google::protobuf::FileDescriptor*> files;
    for (const std::string& name : names) {
        const google::protobuf::FileDescriptor* file
            = google::protobuf::DescriptorPool::generated_pool()->FindFileByName(name);
        // Other linked protobuf files, such as descriptor.proto, are registered in the same
        // database and drop out here.
        if (file && file->package() == "qelt.data")
            files.push_back(file);
    }
    return files;
}

std::vector<const google::protobuf::Descriptor*> schemaMessages()
{
    std::vector<const google::protobuf::Descriptor*> messages;
    for (const google::protobuf::FileDescriptor* file : schemaFiles()) {
        for (int i = 0; i < file->message_type_count(); ++i)
            messages.push_back(file->message_type(i));
    }
    return messages;
}

const google::protobuf::Descriptor* schemaMessage(const std::string& name)
{
    const google::protobuf::Descriptor* descriptor
        = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName("qelt.data." + name);
    // An ASSERT cannot be used in a function that returns a value, so a caller still receives the
    // null after the failure is recorded.
    EXPECT_NE(descriptor, nullptr) << "no message qelt.data." << name;
    return descriptor;
}

std::unique_ptr<google::protobuf::Message> newMessage(const google::protobuf::Descriptor* descriptor)
{
    const google::protobuf::Message* prototype
        = google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor);
    // The factory keeps the prototype; only the copy made by New() is owned here. A null prototype
    // gives an empty pointer.
    return std::unique_ptr<google::protobuf::Message>(prototype ? prototype->New() : nullptr);
}

std::string bytesFromHex(const std::string& hex)
{
    std::istringstream in(hex);
    std::string bytes;
    std::string pair;
    // Each blank-separated group becomes one byte, so "C03E" without a blank is one group and not
    // two bytes. A group that does not start with a hex digit makes stoi throw.
    while (in >> pair)
        bytes.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
    return bytes;
}

std::string hexFromBytes(const std::string& bytes)
{
    std::string hex;
    char pair[4];
    for (const char byte : bytes) {
        // Without the cast a negative char would be widened with its sign, and the byte C0 would
        // print as "FFF" cut to the buffer.
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(byte));
        if (!hex.empty())
            hex.push_back(' ');
        hex += pair;
    }
    return hex;
}

} // namespace talvessa::test
