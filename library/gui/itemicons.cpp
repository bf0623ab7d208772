#include "itemicons.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QPointer>

namespace itemicons {

namespace {

// Lives as a child of the application object, so the icons go before the application does.
class IconCache : public QObject
{
public:
    using QObject::QObject;

    QHash<QString, QIcon> icons;
};

} // namespace

QIcon icon(const QString& path)
{
    static QPointer<IconCache> cache;
    if (!cache) {
        if (!QCoreApplication::instance())
            return QIcon(path);
        cache = new IconCache(QCoreApplication::instance());
    }
    auto found = cache->icons.constFind(path);
    if (found == cache->icons.cend())
        found = cache->icons.insert(path, QIcon(path));
    return *found;
}

} // namespace itemicons
