/*
 * Holds the checks that event classes share and turns checked objects into extension keys. For a
 * local action, the templates in the header parse the request and call an addLocalActionKeys
 * overload, which packs the document or message into an ActionObject so that addKeys can treat
 * both alike. A failed check ends in reject, whose false travels back as the result of
 * handleEvent.
 */
#include "gui/log/logevent_p.h"

#include "gui/log/clientlogevent.h"

#include "database/lib/dbid.h"

#include <QLoggingCategory>

namespace logevent {

namespace {

// Why an exchange made no audit record. A refused insert names no new id, so this happens in
// normal use: off by default, so that standard error stays quiet
// (QT_LOGGING_RULES="talvessa.audit.debug=true" turns it on).
Q_LOGGING_CATEGORY(lcAudit, "talvessa.audit", QtInfoMsg)

// The fields of a document or message that a local action reads, with their names in the
// warnings and labels.
struct ActionObject
{
    bool present;
    bool hasId;
    int id;
    bool hasName;
    std::string name;
    const char* badObject;
    const char* badId;
    const char* badName;
    const char* invalidId;
    const char* idLabel;
    const char* nameLabel;
};

// All checks run before the first key is added, so a rejection leaves the event unchanged.
bool addKeys(LogEvent& event, const ActionObject& object, int size, const LocalAction& action)
{
    if (!object.present)
        return reject(object.badObject);
    if (!object.hasId)
        return reject(object.badId);
    if (action.nameRequired && !object.hasName)
        return reject(object.badName);
    if (DbId(object.id).null())
        return reject(object.invalidId);

    event.addKeyValuePair("cn1Label", label(object.idLabel));
    event.addKeyValuePair("cn1", object.id);
    // Without the details bit the record holds just the id and its label. With it, a copy of size
    // 120 adds deviceDirection 1 and out=120, a paste deviceDirection 0 and in=120.
    if (event.addEventDetails()) {
        event.addKeyValuePair("deviceDirection", action.deviceDirection);
        event.addKeyValuePair(action.sizeKey, size);
        addName(event, object.nameLabel, object.name);
    }
    return true;
}

} // namespace

bool reject(const char* warning)
{
    qCDebug(lcAudit, "%s", warning);
    return false;
}

std::string label(const char* key)
{
    // The key is looked up at run time in the ClientLogEvent context, whichever class asks; with
    // no translation the key itself is the label.
    return ClientLogEvent::tr(key).toStdString();
}

void addName(LogEvent& event, const char* labelKey, const std::string& name)
{
    if (name.empty())
        return;
    event.addKeyValuePair("cs1Label", label(labelKey));
    event.addKeyValuePair("cs1", name);
}

// Both ids are tested for being set before either is tested for null: with a null first id and an
// unset second one, the warning is second.badId.
bool addIdPair(LogEvent& event, const IdField& first, const IdField& second)
{
    if (!first.present)
        return reject(first.badId);
    if (!second.present)
        return reject(second.badId);
    if (DbId(first.id).null())
        return reject(first.invalidId);
    if (DbId(second.id).null())
        return reject(second.invalidId);

    event.addKeyValuePair("cn1Label", label(first.labelKey));
    event.addKeyValuePair("cn1", first.id);
    event.addKeyValuePair("cn2Label", label(second.labelKey));
    event.addKeyValuePair("cn2", second.id);
    return true;
}

bool addKeyHolderNames(LogEvent& event, const qelt::data::User& user)
{
    if (!user.has_user_last_name())
        return reject("Bad user last name!");
    if (!user.has_user_first_name())
        return reject("Bad user first name!");

    // Each name has a fixed slot: if the last name is empty, the first name still goes to cs3. The
    // values are references into user, so the table must not outlive this call.
    const struct
    {
        const char* labelKey;
        const char* label;
        const char* valueKey;
        const std::string& value;
    } names[] = {
        {"cs2Label", "userLastName", "cs2", user.user_last_name()},
        {"cs3Label", "userFirstName", "cs3", user.user_first_name()},
        {"cs4Label", "userMiddleName", "cs4", user.user_middle_name()},
    };
    for (const auto& name : names) {
        // An unset middle name reads as an empty string, so it is skipped here without a check of
        // its own.
        if (name.value.empty())
            continue;
        event.addKeyValuePair(name.labelKey, label(name.label));
        event.addKeyValuePair(name.valueKey, name.value);
    }
    return true;
}

bool addLocalActionKeys(
    LogEvent& event, bool present, const qelt::data::Document& document, int size, const LocalAction& action)
{
    // The initializer is positional and must follow the field order of ActionObject; swapping two
    // of the neighbouring texts would still compile. QT_TRANSLATE_NOOP marks the label keys for
    // translation, because label receives them as variables.
    return addKeys(event,
        {present, document.has_document_id(), document.document_id(), document.has_document_name(),
            document.document_name(), "Bad document!", "Bad document id!", "Bad document name!",
            "Invalid document id!", QT_TRANSLATE_NOOP("ClientLogEvent", "documentId"),
            QT_TRANSLATE_NOOP("ClientLogEvent", "documentName")},
        size, action);
}

bool addLocalActionKeys(
    LogEvent& event, bool present, const qelt::data::Message& message, int size, const LocalAction& action)
{
    // The subject fills the name fields, so it is recorded as cs1 like a document name, under its
    // own label.
    return addKeys(event,
        {present, message.has_message_id(), message.message_id(), message.has_message_subject(),
            message.message_subject(), "Bad message!", "Bad message id!", "Bad message subject!",
            "Invalid message id!", QT_TRANSLATE_NOOP("ClientLogEvent", "messageId"),
            QT_TRANSLATE_NOOP("ClientLogEvent", "messageSubject")},
        size, action);
}

} // namespace logevent
