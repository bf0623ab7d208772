#pragma once

// What the benchmarks that work in the sample office's windows share: the client logged on as
// Alice over the office the picture book seeds (samplerecords.h), and the check of the answers
// the tests' modal driver gave to the actions' dialogs.

#include "loggedonbus.h"

#include "support/server/testserver.h"

#include "support/modaldriver.h"

#include "samplerecords.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <string>

namespace benchsession {

// The client logged on as Alice over the sample office, which the loopback server's store holds
// and changes as the client asks.
struct Office
{
    Office()
        : bus(
            [this](talvessa::test::TestServer& server) {
                records = talvessa::pictures::seedSampleRecords(server);
                // Nothing audited, as in the other benchmarks' sessions: the audit trail is no part
                // of what the network adds.
                qelt::data::User alice = records.alice;
                alice.mutable_user_security_descriptor()->set_audits(0);
                server.store().addUser(alice, server.store().accountByNameHash(alice.user_name())->verifier);
            },
            "alice", "alice")
    { }

    talvessa::pictures::SampleRecords records;
    LoggedOnBus bus;
};

// The modal driver's answers, checked when the benchmark ends: a dialog the action did not expect
// (a refusal, a question) fails the benchmark.
inline bool answeredAsExpected(benchmark::State& state, talvessa::test::ModalDriver& driver)
{
    const QStringList failures = driver.failures();
    if (failures.isEmpty() && driver.pendingAnswers() == 0)
        return true;
    // The driver reports nothing more at its end.
    (void)driver.verify();
    const std::string why
        = failures.isEmpty() ? std::string("an answer was left unused") : failures.first().toStdString();
    state.SkipWithError(why.c_str());
    return false;
}

} // namespace benchsession
