#pragma once

#include "gui/log/logevent.h"

#include "document3.pb.h"
#include "message3.pb.h"
#include "user3.pb.h"

#include <string>

// Checks and keys shared by the event classes.
namespace logevent {

// Writes the warning to the Qt message log and returns false, the answer of a handleEvent that
// rejects its payload.
bool reject(const char* warning);

// The label text of a key, from the shared label context.
std::string label(const char* key);

// What a local action on a document or message records besides the object's id.
struct LocalAction
{
    bool nameRequired;
    int deviceDirection;
    const char* sizeKey;
};

constexpr LocalAction CopyAction {false, 1, "out"};
constexpr LocalAction OutputAction {true, 1, "out"};
constexpr LocalAction PasteAction {true, 0, "in"};

bool addLocalActionKeys(
    LogEvent& event, bool present, const qelt::data::Document& document, int size, const LocalAction& action);
bool addLocalActionKeys(
    LogEvent& event, bool present, const qelt::data::Message& message, int size, const LocalAction& action);

// Checks that the holder of a new key has a last and a first name and adds the names that are not
// empty as "cs2" to "cs4"; an absent middle name is no fault.
bool addKeyHolderNames(LogEvent& event, const qelt::data::User& user);

template <class Request>
bool handleDocumentAction(LogEvent& event, const std::string& payload, const LocalAction& action)
{
    Request request;
    if (!request.ParseFromString(payload))
        return reject("ParseFromString failed!");
    return addLocalActionKeys(event, request.has_document(), request.document(), request.size(), action);
}

template <class Request>
bool handleMessageAction(LogEvent& event, const std::string& payload, const LocalAction& action)
{
    Request request;
    if (!request.ParseFromString(payload))
        return reject("ParseFromString failed!");
    return addLocalActionKeys(event, request.has_message(), request.message(), request.size(), action);
}

// The ids of a list of rows joined by ", ", in the order of the rows; a row without its id
// contributes 0.
template <class Rows, class Id> std::string joinIds(const Rows& rows, Id id)
{
    std::string text;
    for (const auto& row : rows) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(id(row));
    }
    return text;
}

} // namespace logevent
