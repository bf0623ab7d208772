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

// Adds a name, subject or description as "cs1" with its label; an empty text adds nothing.
void addName(LogEvent& event, const char* labelKey, const std::string& name);

// One id of a row as an event checks and records it: whether it is set and its value, the
// warnings for an unset and for the null id, and the key of its label.
struct IdField
{
    bool present;
    int id;
    const char* badId;
    const char* invalidId;
    const char* labelKey;
};

// Checks two ids (first whether each is set, then whether each is null) and adds them as "cn1"
// and "cn2" with their labels.
bool addIdPair(LogEvent& event, const IdField& first, const IdField& second);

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

// Adds the ids of a list of rows as "cs1", joined by ", " in the order of the rows, with its
// label; a row without its id contributes 0. An empty list adds nothing.
template <class Rows, class Id> void addIdList(LogEvent& event, const char* labelKey, const Rows& rows, Id id)
{
    if (rows.empty())
        return;
    std::string text;
    for (const auto& row : rows) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(id(row));
    }
    event.addKeyValuePair("cs1Label", label(labelKey));
    event.addKeyValuePair("cs1", text);
}

} // namespace logevent
