/*
 * Copies the embedded time-zone table to a temporary file, because the database loads by file
 * name, and skips the work once it has succeeded.
 */
#include "timezonetestdata.h"

#include "core/lib/timezonedatabase.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace talvessa::test {

void loadShippedTimeZones()
{
    static bool loaded = false;
    if (loaded)
        return;
    QFile resource(QStringLiteral(":resources/resource.tmz"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly)) << "the time-zone resource is missing";
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(resource.readAll());
    file.flush();
    TimeZoneDatabase::instance()->loadFromFile(file.fileName().toStdString());
    // Set last, so a failed attempt is repeated.
    loaded = true;
}

} // namespace talvessa::test
