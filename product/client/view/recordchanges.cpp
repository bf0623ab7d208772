#include "recordchanges_p.h"

#include <google/protobuf/descriptor.h>

#include <memory>
#include <vector>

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

} // namespace

void recordchanges::collect(const Message& stored, const Message& edited, Message* changes)
{
    const google::protobuf::Reflection* reflection = edited.GetReflection();
    const google::protobuf::Descriptor* type = edited.GetDescriptor();
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        if (!field->is_repeated() && field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE
            && reflection->HasField(stored, field) && reflection->HasField(edited, field)) {
            Message* part = reflection->MutableMessage(changes, field);
            collect(reflection->GetMessage(stored, field), reflection->GetMessage(edited, field), part);
            if (part->ByteSizeLong() == 0)
                reflection->ClearField(changes, field);
            continue;
        }
        // Compared as the bytes each record would send for the field: a set field holding 0
        // differs from an unset one.
        const std::unique_ptr<Message> before = only(stored, field);
        const std::unique_ptr<Message> after = only(edited, field);
        if (before->SerializeAsString() != after->SerializeAsString())
            reflection->SwapFields(changes, after.get(), {field});
    }
}
