#pragma once

// Records the document browser tests hand the server, the parse of what the client sent, and
// the names the tests share.

#include "browserfixture.h"

#include "support/modaldriver.h"
#include "support/records/keys.h"
#include "support/server/clientsession.h"

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"
#include "securitydescriptor3.pb.h"

#include <gtest/gtest.h>

#include <string>

namespace browsertest {

// The names the browser tests use unqualified; a test file takes them with the records.
using talvessa::test::BrowserFixture;
using talvessa::test::Fault;
using talvessa::test::ModalDriver;
using talvessa::test::openDescriptor;
using talvessa::test::ServerReply;
using talvessa::test::TimeoutScope;
using talvessa::test::settle;

// The keys the browser lists: open terms, the folder key searchable, the document key with the
// document's dates.
inline qelt::data::FolderKey folderKey(
    int folderId, const std::string& name, int permissions = 0x41, int sessionDuration = 0)
{
    return talvessa::test::folderKey(folderId, name, openDescriptor(permissions, sessionDuration));
}

inline qelt::data::DocumentKey documentKey(int documentId, const std::string& name, int properties = 0)
{
    qelt::data::DocumentKey key = talvessa::test::documentKey(documentId, name, openDescriptor(1));
    key.mutable_document_key_document()->set_document_creation_date("2024-01-01 10:00:00");
    key.mutable_document_key_document()->set_document_modification_date("2024-01-02 10:00:00");
    key.set_document_key_properties(properties);
    return key;
}

template <typename Record> Record parsed(const std::string& payload)
{
    Record record;
    EXPECT_TRUE(record.ParseFromString(payload));
    return record;
}

} // namespace browsertest
