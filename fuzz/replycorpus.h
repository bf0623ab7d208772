#pragma once

#include <string>
#include <utility>
#include <vector>

// The seed inputs of the reply fuzzer, made with the client's own wire encoder and the schema's
// generated messages, as pairs of file name and input bytes:
//   logon-values          the 25 values of a valid logon reply, which the fuzzer encrypts for
//                         its handshake context and decodes whole;
//   logon-sealed          a logon reply sealed by the fuzzer under its fixed key;
//   reply-<code>-<name>   a wire reply of each operation that has a reply message, its payload a
//                         record of every field sealed under the fixed key;
//   error-<code>-<name>   a refusal without a payload, for each operation.
// The IV of each sealed reply is fresh, so the bytes differ from one making to the next while
// the names and what each input reaches stay the same.
std::vector<std::pair<std::string, std::string>> replyCorpus();

// The fixed key the fuzzer opens and seals payloads under.
extern const unsigned char ReplyFuzzerKey[16];
