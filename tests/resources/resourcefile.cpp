/*
 * Copies a Qt resource into a temporary file that is deleted along with the returned object, so
 * callers hold on to that object while they use the path.
 */
#include "resourcefile.h"

#include <QFile>
#include <QTemporaryFile>

namespace talvessa::test {

std::unique_ptr<QTemporaryFile> CopyResourceToFile(const QString& resourcePath)
{
    QFile resource(resourcePath);
    auto file = std::make_unique<QTemporaryFile>();
    if (!resource.open(QIODevice::ReadOnly) || !file->open())
        return nullptr;
    const QByteArray data = resource.readAll();
    // Without the flush, a reader opening the file by name could miss buffered bytes.
    if (file->write(data) != data.size() || !file->flush())
        return nullptr;
    return file;
}

} // namespace talvessa::test
