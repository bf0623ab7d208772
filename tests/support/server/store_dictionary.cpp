// The words each user adds to his spelling dictionary.

#include "support/server/store.h"

#include "support/server/store_p.h"

#include "dictionary3.pb.h"
#include "insertdictionaryrequest3.pb.h"
#include "selectdictionaryreply3.pb.h"
#include "selectdictionaryrequest3.pb.h"

namespace talvessa::test {

using namespace qelt::data;
using namespace storage;

ServerReply Store::Impl::insertWord(int me, const ServerRequest& request)
{
    // The handler is given no reply type, so the lambda builds the ServerReply itself instead of
    // filling a reply message.
    return handle<InsertDictionaryRequest>(request, [&](const InsertDictionaryRequest& insert) {
        Dictionary entry = insert.dictionary();
        // The session's id replaces whatever user id the payload carries, so a word cannot be put
        // into another user's dictionary.
        entry.set_dictionary_user_id(me);
        Statement write(db, "INSERT INTO dictionary(user_id, word, record) VALUES(?, ?, ?)");
        write.bind(me).bind(entry.dictionary_word()).bindRecord(entry);
        commit(write);
        return ServerReply::ok();
    });
}

// A user reads his own words only.
ServerReply Store::Impl::selectWords(int me, const ServerRequest& request)
{
    return handle<SelectDictionaryRequest, SelectDictionaryReply>(
        request, [&](const SelectDictionaryRequest& select, SelectDictionaryReply& reply) {
            // A request for somebody else's words ends here with the reply left empty; it is not
            // reported as an error.
            if (select.dictionary_user_id() != me)
                return;
            Statement query(db, "SELECT record FROM dictionary WHERE user_id = ? ORDER BY rowid");
            query.bind(me);
            for (Dictionary& entry : query.records<Dictionary>())
                *reply.add_dictionary() = std::move(entry);
        });
}

std::vector<std::string> Store::dictionaryWords(int userId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // The word column is read directly, so no record has to be parsed. Rowid order gives the words
    // in the order in which they were added, as in selectWords().
    Statement select(d->db, "SELECT word FROM dictionary WHERE user_id = ? ORDER BY rowid");
    select.bind(userId);
    std::vector<std::string> words;
    while (select.next())
        words.push_back(select.text(0));
    return words;
}

} // namespace talvessa::test
