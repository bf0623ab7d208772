#pragma once

#include <google/protobuf/stubs/logging.h>

#include <string>
#include <vector>

namespace talvessa::test {

// Collects what the protobuf library logs while it is alive, instead of writing it to stderr, so
// that a test asserts the lines it expects.
class ProtobufLogCapture
{
public:
    ProtobufLogCapture()
    {
        lines().clear();
        m_previous = google::protobuf::SetLogHandler(&ProtobufLogCapture::handle);
    }
    ~ProtobufLogCapture()
    {
        google::protobuf::SetLogHandler(m_previous);
        lines().clear();
    }
    ProtobufLogCapture(const ProtobufLogCapture&) = delete;
    ProtobufLogCapture& operator=(const ProtobufLogCapture&) = delete;

    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> captured;
        return captured;
    }

private:
    static void handle(google::protobuf::LogLevel, const char*, int, const std::string& message)
    {
        lines().push_back(message);
    }

    google::protobuf::LogHandler* m_previous = nullptr;
};

} // namespace talvessa::test
