/*
 * Copies the time-zone resource to a temporary file, loads a Boost database from it on the first
 * call and returns a reference to that same database on later calls.
 */
#include "shippedtimezones.h"

#include "core/lib/timezonedatabase.h"

#include <QFile>
#include <QTemporaryFile>

#include <memory>
#include <stdexcept>

namespace talvessa::test {

const boost::local_time::tz_database& ShippedTimeZones()
{
    // If the lambda throws, the static counts as not initialised and the next call tries again.
    static const std::unique_ptr<boost::local_time::tz_database> database = [] {
        QFile resource(QStringLiteral(":resources/resource.tmz"));
        if (!resource.open(QIODevice::ReadOnly))
            throw std::runtime_error("the time-zone resource cannot be read");
        // The loader takes a file name, and unflushed bytes would be missing from the file it
        // reads.
        QTemporaryFile copy;
        if (!copy.open() || copy.write(resource.readAll()) < 0 || !copy.flush())
            throw std::runtime_error("the time-zone resource cannot be copied");
        auto loaded = std::make_unique<boost::local_time::tz_database>();
        TimeZoneDatabase::load(copy.fileName().toStdString(), *loaded);
        return loaded;
    }();
    return *database;
}

} // namespace talvessa::test
