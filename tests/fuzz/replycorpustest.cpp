// The reply fuzzer's seed corpus: run through the harness as libFuzzer runs its corpus first, it
// decodes a logon reply whole and parses a reply of every operation that has a reply message,
// so that a short run starts from every reply shape the client parses.

#include "replycorpus.h"
#include "replyfuzzer.h"

#include "operation.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// What the corpus adds to the harness's counts.
struct Reached
{
    unsigned long long logonsDecoded = 0;
    std::set<int> parsed;
};

Reached run(const std::vector<std::string>& inputs)
{
    static const int initialized = LLVMFuzzerInitialize(nullptr, nullptr);
    (void)initialized;
    const ReplyFuzzerCounts before = replyFuzzerCounts();
    for (const std::string& input : inputs)
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    const ReplyFuzzerCounts& after = replyFuzzerCounts();
    Reached reached;
    reached.logonsDecoded = after.logonsDecoded - before.logonsDecoded;
    for (const auto& [opcode, count] : after.repliesParsed) {
        const auto earlier = before.repliesParsed.find(opcode);
        if (count > (earlier == before.repliesParsed.end() ? 0 : earlier->second))
            reached.parsed.insert(opcode);
    }
    return reached;
}

std::set<int> operationsWithReplies()
{
    std::set<int> opcodes;
    for (const common::Operation& operation : common::operations()) {
        if (operation.opcode > 0 && operation.reply)
            opcodes.insert(operation.opcode);
    }
    return opcodes;
}

void expectEveryShape(const Reached& reached)
{
    EXPECT_EQ(reached.logonsDecoded, 1u);
    EXPECT_EQ(reached.parsed, operationsWithReplies());
}

} // namespace

TEST(ReplyCorpus, CommittedCorpusReachesTheLogonAndEveryReply)
{
    const QDir folder(QStringLiteral(TALVESSA_REPLY_CORPUS_DIR));
    std::vector<std::string> inputs;
    std::set<std::string> names;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        inputs.push_back(file.readAll().toStdString());
        names.insert(name.toStdString());
    }
    // The generator names every input it makes; the committed corpus is what it made.
    std::set<std::string> made;
    for (const auto& [name, bytes] : replyCorpus())
        made.insert(name);
    EXPECT_EQ(names, made) << "remake the corpus with talvessa_reply_corpus";

    SCOPED_TRACE("committed corpus");
    expectEveryShape(run(inputs));
}

TEST(ReplyCorpus, GeneratedCorpusReachesTheLogonAndEveryReply)
{
    std::vector<std::string> inputs;
    for (const auto& [name, bytes] : replyCorpus())
        inputs.push_back(bytes);
    expectEveryShape(run(inputs));
}
