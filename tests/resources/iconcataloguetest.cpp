/*
 * Compares the icon tree compiled into the Qt resources with a table of expected counts per group
 * and pixel size. The table drives the folder checks, while separate walks over the whole tree
 * count the files and load each one as SVG. Together they catch missing, surplus, misnamed and
 * unreadable icons.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

const QString CatalogueRoot = QStringLiteral(":/content/icons/default/");
const char* const SizeFolders[] = {"18px", "24px", "36px", "48px"};

QString folderPath(const char* group, const char* size)
{
    // "action" with "24px" gives ":/content/icons/default/action/svg/production/24px/". The
    // closing slash lets callers append a file name directly.
    return CatalogueRoot + QLatin1String(group) + QStringLiteral("/svg/production/") + QLatin1String(size)
        + '/';
}

struct GroupCounts
{
    const char* group;
    // Icons per size folder, in the order 18, 24, 36, 48 pixels; 0 where the group lacks the size.
    int counts[4];
};

// The catalogue that the editors' icon tool bar offers, group by group.
const GroupCounts Catalogue[] = {
    {"action", {4, 215, 0, 207}},
    {"alert", {2, 4, 2, 4}},
    {"audiovisual", {3, 80, 0, 79}},
    {"communication", {0, 50, 0, 46}},
    {"content", {0, 41, 0, 40}},
    {"device", {40, 90, 0, 79}},
    {"editor", {52, 68, 0, 67}},
    {"file", {5, 14, 0, 14}},
    {"hardware", {0, 48, 0, 47}},
    {"image", {0, 155, 0, 150}},
    {"maps", {0, 68, 0, 68}},
    {"navigation", {20, 27, 20, 27}},
    {"notification", {3, 54, 0, 54}},
    {"places", {0, 19, 0, 19}},
    {"social", {12, 30, 0, 30}},
    {"toggle", {0, 8, 0, 5}},
};

} // namespace

TEST(IconCatalogue, EveryGroupAndSizeHoldsTheListedNumberOfIcons)
{
    for (const GroupCounts& group : Catalogue) {
        for (int size = 0; size < 4; ++size) {
            const QString path = folderPath(group.group, SizeFolders[size]);
            SCOPED_TRACE(path.toStdString());
            const QDir dir(path);
            // A missing folder and an empty one both list zero files, so an absent size is tested
            // through exists() instead of the count.
            if (group.counts[size] == 0)
                EXPECT_FALSE(dir.exists());
            else
                EXPECT_EQ(dir.entryList(QDir::Files).size(), group.counts[size]);
        }
    }
}

TEST(IconCatalogue, HoldsNoOtherGroupsAndTwoThousandSeventyIcons)
{
    // Only the number of groups is compared. The listed ones are known to exist from their nonzero
    // counts above, so an equal number leaves no room for another.
    EXPECT_EQ(QDir(CatalogueRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
        static_cast<qsizetype>(std::size(Catalogue)));
    int files = 0;
    // next() steps past the file just counted; without it hasNext() would stay true and the loop
    // would not end.
    for (QDirIterator it(CatalogueRoot, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++files;
    // The sum of all counts in the table. A change to the table has to be carried over here.
    EXPECT_EQ(files, 2070);
}

TEST(IconCatalogue, FileNamesCarryTheirSizeFolder)
{
    int wideDeviceIcons = 0;
    for (const GroupCounts& group : Catalogue) {
        for (const char* size : SizeFolders) {
            for (const QString& name : QDir(folderPath(group.group, size)).entryList(QDir::Files)) {
                SCOPED_TRACE(name.toStdString());
                EXPECT_TRUE(name.startsWith(QStringLiteral("ic_")));
                // "_26x24px.svg" does not end in "_24px.svg", because an "x" stands before the 24,
                // so these names need a branch of their own.
                if (name.endsWith(QStringLiteral("_26x24px.svg"))) {
                    EXPECT_STREQ(size, "24px");
                    ++wideDeviceIcons;
                } else {
                    EXPECT_TRUE(name.endsWith(QStringLiteral("_%1.svg").arg(QLatin1String(size))));
                }
            }
        }
    }
    EXPECT_EQ(wideDeviceIcons, 11);
}

TEST(IconCatalogue, FoldersListInNameOrderIgnoringCase)
{
    const QStringList actions = QDir(folderPath("action", "24px")).entryList();
    // front() on an empty list is undefined, so the test stops here if the folder lists nothing.
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.front(), QStringLiteral("ic_3d_rotation_24px.svg"));
    EXPECT_TRUE(QFile::exists(folderPath("file", "24px") + QStringLiteral("ic_folder_open_24px.svg")));
    EXPECT_TRUE(QFile::exists(
        folderPath("device", "24px") + QStringLiteral("ic_signal_wifi_statusbar_null_26x24px.svg")));
}

TEST(IconCatalogue, EveryIconIsAValidSvgDrawing)
{
    int invalid = 0;
    for (QDirIterator it(CatalogueRoot, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QSvgRenderer svg(path);
        // A file can parse as SVG and still have no area to draw, so the default size is tested as
        // well.
        if (!svg.isValid() || svg.defaultSize().isEmpty()) {
            ADD_FAILURE() << path.toStdString();
            ++invalid;
        }
    }
    EXPECT_EQ(invalid, 0);
}
