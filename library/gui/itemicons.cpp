#include "itemicons.h"

#include "icondrawing.h"
#include "paletteiconengine.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtDebug>

#include <optional>

namespace itemicons {

namespace {

const QString IconTable = QStringLiteral(":icons/iconmap.txt");
const QString Catalogue = QStringLiteral(":/content/icons/default/");
constexpr int PictureSide = 32;

// Lives as a child of the application object, so the icons go before the application does.
class IconCache : public QObject
{
public:
    using QObject::QObject;

    QHash<QString, QIcon> icons;
    // The lines of the icon table by resource path (":icons/32x32/folder.png"), read once.
    std::optional<QHash<QString, icondrawing::Recipe>> recipes;
};

// The drawing of a source of the icon table ("<group>/ic_<name>") in the catalogue of the set
// that the program carries, the most detailed first; an SVG path stands for itself.
QString catalogueDrawing(const QString& source)
{
    if (source.endsWith(QLatin1String(".svg")))
        return source;
    const qsizetype slash = source.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QString();
    const QString group = source.left(slash);
    const QString folder = group == QLatin1String("av") ? QStringLiteral("audiovisual") : group;
    const QString name = source.mid(slash + 1);
    for (const char* size : {"48px", "24px", "36px", "18px"}) {
        const QString path = QStringLiteral("%1%2/svg/production/%3/%4_%3.svg")
                                 .arg(Catalogue, folder, QLatin1String(size), name);
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

QHash<QString, icondrawing::Recipe> readRecipes()
{
    QHash<QString, icondrawing::Recipe> recipes;
    QFile file(IconTable);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning("itemicons: the icon table %s is missing; icons are drawn from their pictures",
            qPrintable(IconTable));
        return recipes;
    }
    const auto table = icondrawing::readTable(
        file, IconTable, [](const QString& problem) { qWarning("itemicons: %s", qPrintable(problem)); });
    if (!table)
        return recipes;
    for (const icondrawing::Recipe& recipe : *table) {
        if (recipe.form != QLatin1String("banner"))
            recipes.insert(QLatin1Char(':') + recipe.output, recipe);
    }
    return recipes;
}

// A drawing of the set alone, in the text colour.
QIcon drawingIcon(const QString& source, PaletteIconEngine::Ground ground)
{
    icondrawing::Recipe recipe;
    recipe.output = source;
    recipe.form = QStringLiteral("single");
    recipe.source = source;
    return QIcon(new PaletteIconEngine(recipe, catalogueDrawing, ground));
}

QIcon drawnIcon(IconCache& cache, const QString& path)
{
    if (path.startsWith(Catalogue) && path.endsWith(QLatin1String(".svg")))
        return drawingIcon(path, PaletteIconEngine::Ground::Window);
    if (!cache.recipes)
        cache.recipes = readRecipes();
    const auto found = cache.recipes->constFind(path);
    if (found == cache.recipes->cend())
        return QIcon(path);
    return QIcon(new PaletteIconEngine(*found, catalogueDrawing));
}

// The icons made so far, by key; null before the application object exists.
IconCache* sharedCache()
{
    static QPointer<IconCache> cache;
    if (!cache && QCoreApplication::instance())
        cache = new IconCache(QCoreApplication::instance());
    return cache.data();
}

} // namespace

QIcon icon(const QString& path)
{
    IconCache* cache = sharedCache();
    if (!cache)
        return QIcon(path);
    auto found = cache->icons.constFind(path);
    if (found == cache->icons.cend())
        found = cache->icons.insert(path, drawnIcon(*cache, path));
    return *found;
}

QIcon glyph(const QString& source, bool onSelection)
{
    const PaletteIconEngine::Ground ground
        = onSelection ? PaletteIconEngine::Ground::Selection : PaletteIconEngine::Ground::Window;
    IconCache* cache = sharedCache();
    if (!cache)
        return drawingIcon(source, ground);
    // Keyed apart from the resource paths, which all start with a colon.
    const QString key = (onSelection ? QStringLiteral("selection ") : QStringLiteral("window ")) + source;
    auto found = cache->icons.constFind(key);
    if (found == cache->icons.cend())
        found = cache->icons.insert(key, drawingIcon(source, ground));
    return *found;
}

QPixmap pixmap(const QString& path)
{
    const QSize size(PictureSide, PictureSide);
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return icon(path).pixmap(size, application ? application->devicePixelRatio() : qreal(1));
}

} // namespace itemicons
