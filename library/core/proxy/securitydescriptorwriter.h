#pragma once

#include "securitydescriptorproxy.h"

// Fills a borrowed security descriptor with the defaults of a new document: granted (switched
// on, all months, Sunday to Tuesday, every permission, never expiring) or denied (switched off,
// no permission, expired since the beginning of time). The descriptor must outlive the writer.
class SecurityDescriptorWriter : public SecurityDescriptorProxy
{
public:
    SecurityDescriptorWriter(
        qelt::data::SecurityDescriptor& descriptor, SecurityDescriptorProxy::Initialization initialization);
    ~SecurityDescriptorWriter() override;

private:
    qelt::data::SecurityDescriptor& m_descriptor;
};
