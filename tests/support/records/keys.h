#pragma once

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"
#include "securitydescriptor3.pb.h"

#include <string>

namespace talvessa::test {

// A key to the document with that id and name, and nothing else; whom it is for, who lent it,
// its terms and its other fields are the caller's to set.
inline qelt::data::DocumentKey documentKey(int documentId, const std::string& name)
{
    qelt::data::DocumentKey key;
    key.mutable_document_key_document()->set_document_id(documentId);
    key.mutable_document_key_document()->set_document_name(name);
    return key;
}

// The same key under the terms.
inline qelt::data::DocumentKey documentKey(
    int documentId, const std::string& name, const qelt::data::SecurityDescriptor& terms)
{
    qelt::data::DocumentKey key = documentKey(documentId, name);
    *key.mutable_document_key_security_descriptor() = terms;
    return key;
}

// A key to the folder with that id and name, and nothing else.
inline qelt::data::FolderKey folderKey(int folderId, const std::string& name)
{
    qelt::data::FolderKey key;
    key.mutable_folder_key_folder()->set_folder_id(folderId);
    key.mutable_folder_key_folder()->set_folder_name(name);
    return key;
}

// The same key under the terms.
inline qelt::data::FolderKey folderKey(
    int folderId, const std::string& name, const qelt::data::SecurityDescriptor& terms)
{
    qelt::data::FolderKey key = folderKey(folderId, name);
    *key.mutable_folder_key_security_descriptor() = terms;
    return key;
}

} // namespace talvessa::test
