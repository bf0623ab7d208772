#include "recordchanges_p.h"

#include <google/protobuf/descriptor.h>

#include <memory>
#include <string>

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// A record of the same type that holds that one field of the record, as the record holds it.
std::unique_ptr<Message> only(const Message& record, const FieldDescriptor* field)
{
    std::unique_ptr<Message> whole(record.New());
    whole->CopyFrom(record);
    std::unique_ptr<Message> one(record.New());
    record.GetReflection()->SwapFields(one.get(), whole.get(), {field});
    return one;
}

// The integer fields of the schema that pack several choices bit by bit: the active word and the
// permission and audit masks of a security descriptor, and the properties words of keys,
// messages, recipients' copies and folders.
bool isFlagWord(const FieldDescriptor* field)
{
    if (field->is_repeated() || field->cpp_type() != FieldDescriptor::CPPTYPE_INT32)
        return false;
    const std::string& name = field->name();
    static const std::string properties = "_properties";
    return name == "active" || name == "permissions" || name == "audits"
        || (name.size() > properties.size()
            && name.compare(name.size() - properties.size(), properties.size(), properties) == 0);
}

int word(const Message& record, const FieldDescriptor* field)
{
    return record.GetReflection()->GetInt32(record, field);
}

} // namespace

void recordchanges::collect(
    const Message& stored, const Message& edited, const Message* current, Message* changes)
{
    const google::protobuf::Reflection* reflection = edited.GetReflection();
    const google::protobuf::Descriptor* type = edited.GetDescriptor();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        if (!field->is_repeated() && field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE
            && reflection->HasField(stored, field) && reflection->HasField(edited, field)) {
            Message* part = reflection->MutableMessage(changes, field);
            collect(reflection->GetMessage(stored, field), reflection->GetMessage(edited, field),
                current ? &reflection->GetMessage(*current, field) : nullptr, part);
            if (part->ByteSizeLong() == 0)
                reflection->ClearField(changes, field);
            continue;
        }
        // Compared as the bytes each record would send for the field: a set field holding 0
        // differs from an unset one.
        const std::unique_ptr<Message> before = only(stored, field);
        const std::unique_ptr<Message> after = only(edited, field);
        if (before->SerializeAsString() == after->SerializeAsString())
            continue;
        if (current && isFlagWord(field) && reflection->HasField(edited, field)) {
            reflection->SetInt32(
                changes, field, overWord(word(*current, field), word(stored, field), word(edited, field)));
            continue;
        }
        reflection->SwapFields(changes, after.get(), {field});
    }
}
