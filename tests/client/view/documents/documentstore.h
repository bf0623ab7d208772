#pragma once

#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "documentwebpage3.pb.h"
#include "folder3.pb.h"
#include "folderkey3.pb.h"
#include "groupkey3.pb.h"
#include "user3.pb.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace talvessa::test {

class TestServer;

// A small model of the server's folders and documents behind the loopback test server. The
// handlers it installs answer the selects, inserts, updates and deletes of folders and documents
// from the model and change it as the real server would (names unique within a folder, only
// empty folders deleted), so a test can assert the state the client left behind. Key and group
// lists are answered from what the test put in. Handlers run on the server's thread, hence the
// lock around every access.
class DocumentStore
{
public:
    explicit DocumentStore(TestServer& server);

    int addFolder(int parentId, const std::string& name, const std::string& description = std::string());
    int addDocument(int folderId, const std::string& name, const std::string& description = std::string(),
        const std::string& body = std::string());
    // A revision of a deleted document, answered to select_deleted_documents.
    void addDeletedRevision(const qelt::data::Document& revision);
    // An earlier revision of a document, answered to a select by id over a period: the widest
    // period lists them all, a period of one instant the revision that starts then.
    void addRevision(const qelt::data::Document& revision);
    // A web page attached to a document.
    void addWebpage(const qelt::data::DocumentWebpage& webpage);

    void addGroupKey(const qelt::data::GroupKey& key);
    void addGroupUser(int groupId, const qelt::data::User& user);
    // Folder and document keys listed for a user's home folder (by folder_parent_id or
    // document_folder_id) or for a folder key's folder.
    void addFolderKey(int parentFolderId, const qelt::data::FolderKey& key);
    void addDocumentKey(int folderId, const qelt::data::DocumentKey& key);
    // The answer to opening one document key, (36, -35).
    void setOpenedDocumentKey(const qelt::data::DocumentKey& key);

    std::map<int, qelt::data::Folder> folders() const;
    std::map<int, qelt::data::Document> documents() const;
    bool hasFolder(int id) const;
    bool hasDocument(int id) const;
    qelt::data::Folder folder(int id) const;
    qelt::data::Document document(int id) const;
    // The id of the first document or folder of that name, 0 when there is none.
    int documentNamed(const std::string& name) const;
    int folderNamed(const std::string& name) const;

private:
    void install(TestServer& server);

    mutable std::mutex m_mutex;
    int m_nextId = 100;
    std::map<int, qelt::data::Folder> m_folders;
    std::map<int, qelt::data::Document> m_documents;
    std::vector<qelt::data::Document> m_deleted;
    std::vector<qelt::data::Document> m_revisions;
    std::vector<qelt::data::DocumentWebpage> m_webpages;
    std::vector<qelt::data::GroupKey> m_groupKeys;
    std::multimap<int, qelt::data::User> m_groupUsers;
    std::multimap<int, qelt::data::FolderKey> m_folderKeys;
    std::multimap<int, qelt::data::DocumentKey> m_documentKeys;
    std::vector<qelt::data::DocumentKey> m_openedDocumentKeys;
};

} // namespace talvessa::test
