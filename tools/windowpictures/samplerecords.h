#pragma once

#include "user3.pb.h"

#include <string>

namespace talvessa::test {
class TestServer;
}

namespace talvessa::pictures {

// What the sample records hold that the tour needs to find again.
struct SampleRecords
{
    qelt::data::User alice; // the user the pictures are taken as; password "alice"
    qelt::data::User bob;
    qelt::data::User carol;
    int homeFolderId = 0;
    int projectsFolderId = 0;
    int budgetDocumentId = 0;
    int bobsDocumentId = 0;
    int bobsFolderId = 0;
    int ownMessageId = 0;
    int receivedMessageId = 0;
    int workMessageFolderId = 0;
};

// Seeds the store of the loopback server with a small office: four users in the group
// "Everyone"; Alice's folders and documents (one with earlier revisions and web pages, one
// deleted), keys lent both ways, message folders with an own and a received message, and a user
// group. Names are of the lengths real ones have, a few long, one with an "&".
SampleRecords seedSampleRecords(talvessa::test::TestServer& server);

} // namespace talvessa::pictures
