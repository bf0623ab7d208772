#pragma once

#include <QString>

#include <memory>

class QTemporaryFile;

namespace talvessa::test {

// A byte-for-byte copy of an embedded resource in a temporary file, for libraries that read
// only real files (the Boost time-zone loader, Hunspell). Null when the resource cannot be read.
std::unique_ptr<QTemporaryFile> CopyResourceToFile(const QString& resourcePath);

} // namespace talvessa::test
