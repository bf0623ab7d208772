// One client process of the FirstLogon benchmark: started fresh by transport_bench for every
// iteration, it does what the client does at its start (the dictionary made ready to be read) and
// while its logon dialog is open (the logon keys and the spelling engine prepared on threads of
// their own), waits as a user typing would, then times its first logon and, after it,
// steady-state logons against the same server. A logon is timed as the user waits for it: the
// handshake, then the download of the user's words into the spelling engine, which waits for the
// engine if it is not built yet. Prints "<first microseconds> <median steady microseconds>".
//
//   talvessa_first_logon HOST PORT NAME PASSWORD THINK_MS

#include "client/component/resourcecopy.h"

#include "gui/spellchecker.h"
#include "network/exchangeflight.h"
#include "security/clientauthenticationcontext.h"

#include "support/server/clientsession.h"

#include "opcode.h"
#include "selectdictionaryreply3.pb.h"
#include "selectdictionaryrequest3.pb.h"

#include <QCoreApplication>
#include <QString>

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The user's words downloaded into the engine, as the console does once the logon is through.
bool downloadWords(int userId)
{
    Hunspell* const engine = SpellChecker::instance()->getSpellChecker();
    if (!engine)
        return false;
    qelt::data::SelectDictionaryRequest request;
    request.set_dictionary_user_id(userId);
    const ExchangeFlight::Outcome outcome
        = talvessa::test::exchange(common::opcode::SelectDictionary, 1, request.SerializeAsString());
    qelt::data::SelectDictionaryReply reply;
    if (!outcome.replied || !reply.ParseFromString(outcome.reply))
        return false;
    for (const qelt::data::Dictionary& entry : reply.dictionary())
        engine->add(entry.dictionary_word());
    return true;
}

long long timedLogon(const char* host, int port, const char* name, const char* password, bool& installed)
{
    const auto start = Clock::now();
    const talvessa::test::LogonOutcome outcome = talvessa::test::logOn(host, port, name, password);
    installed = outcome.installed && downloadWords(outcome.user.user_id());
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s HOST PORT NAME PASSWORD THINK_MS\n", argv[0]);
        return 2;
    }
    // The client's exchanges land in its event loop.
    QCoreApplication application(argc, argv);
    const char* host = argv[1];
    const int port = std::atoi(argv[2]);
    const char* name = argv[3];
    const char* password = argv[4];

    // As the client's start leaves the spelling engine: due, its files ready.
    const ResourceCopy dictionary(QStringLiteral(":resources/resource.dic"));
    const ResourceCopy affixes(QStringLiteral(":resources/resource.aff"));
    SpellChecker* const spellChecker = SpellChecker::instance();
    spellChecker->setDictionaryFile(dictionary.path().toStdString());
    spellChecker->setAffixFile(affixes.path().toStdString());
    spellChecker->resetOnFirstUse();

    // The console starts these when it opens the logon dialog.
    ClientAuthenticationContext::prepare();
    spellChecker->prepare();
    ExchangeFlight::prepare();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[5])));

    bool installed = false;
    const long long first = timedLogon(host, port, name, password, installed);
    if (!installed)
        return 1;
    std::vector<long long> steady;
    for (int i = 0; i < 7; ++i) {
        steady.push_back(timedLogon(host, port, name, password, installed));
        if (!installed)
            return 1;
    }
    std::nth_element(steady.begin(), steady.begin() + steady.size() / 2, steady.end());
    std::printf("%lld %lld\n", first, steady[steady.size() / 2]);
    return 0;
}
