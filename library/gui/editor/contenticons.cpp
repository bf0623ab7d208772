/*
 * Fills the three controls of an icon picker from compiled-in tables and resource folders. A group
 * and a size number pass through HasSize, which decides by two bit masks whether the pair exists;
 * each number then indexes a table that gives both its translated label and its folder name. The
 * two folder names are joined into a resource path, and the files found there become the menu of
 * the selection button. The entries of the size box depend on the group, so it has to be refilled
 * when the group changes.
 */
#include "contenticons.h"

#include "gui/itemicons.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QMenu>
#include <QToolButton>
#include <QVariant>

#include <array>

namespace content::icons {

namespace {

constexpr int GroupCount = 16;
constexpr int SizeCount = 4;

// Groups with icons of 18, 24 and 48 pixels, and groups with 24 and 48 pixels only; the rest
// (alert and navigation) have all four sizes.
constexpr unsigned int Groups18x24x48 = 0x50E5;
// Bit n stands for the group of value n: 0xA718 sets bits 3, 4, 8, 9, 10, 13 and 15, and 0x50E5
// sets 0, 2, 5, 6, 7, 12 and 14. Bits 1 and 11 are in neither.
constexpr unsigned int Groups24x48 = 0xA718;

struct GroupEntry
{
    const char* key;
    const char* folder;
};

// Indexed by the Group value, so the rows must keep the enum's order. The macro only marks the key
// for translation; translate() looks it up at run time under the same context.
constexpr std::array<GroupEntry, GroupCount> GroupTable {{
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Action"), "action"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Alert"), "alert"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Audiovisual"), "audiovisual"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Communication"), "communication"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Content"), "content"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Device"), "device"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Editor"), "editor"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "File"), "file"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Hardware"), "hardware"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Image"), "image"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Maps"), "maps"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Navigation"), "navigation"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Notification"), "notification"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Places"), "places"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Social"), "social"},
    {QT_TRANSLATE_NOOP("AbstractTextEditorView", "Toggle"), "toggle"},
}};

// The size keys are also the size folders.
constexpr std::array<const char*, SizeCount> SizeTable {{
    QT_TRANSLATE_NOOP("AbstractTextEditorView", "18px"),
    QT_TRANSLATE_NOOP("AbstractTextEditorView", "24px"),
    QT_TRANSLATE_NOOP("AbstractTextEditorView", "36px"),
    QT_TRANSLATE_NOOP("AbstractTextEditorView", "48px"),
}};

QString translate(const char* key)
{
    return QCoreApplication::translate("AbstractTextEditorView", key);
}

bool isGroup(int group)
{
    return group >= 0 && group < GroupCount;
}

// "ic_folder_open_24px.svg" is labelled "folder open": the "ic_" prefix and the size suffix go.
QString iconLabel(const QString& fileName)
{
    // The 12 characters dropped are the 3 of "ic_" and the 9 of a suffix such as "_24px.svg": 23 -
    // 12 leaves the 11 of "folder_open". A name of 12 characters or fewer gives an empty label.
    QString label = fileName.mid(3, qMax(0, int(fileName.size()) - 12));
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    return label;
}

} // namespace

bool HasSize(int group, int size)
{
    // The range check comes first, as the shift below needs a group from 0 to 15.
    if (!isGroup(group) || size < 0 || size >= SizeCount)
        return false;
    const unsigned int bit = 1u << group;
    switch (size) {
    case Size24px:
        return true;
    case Size18px:
        return !(Groups24x48 & bit);
    case Size36px:
        return !(Groups24x48 & bit) && !(Groups18x24x48 & bit);
    case Size48px:
        return true;
    default:
        return false;
    }
}

QString GroupFolder(int group)
{
    return isGroup(group) ? QString::fromLatin1(GroupTable[group].folder) : QString();
}

QString SizeFolder(int size)
{
    return size >= 0 && size < SizeCount ? QString::fromLatin1(SizeTable[size]) : QString();
}

void InitIconGroupComboBox(QComboBox* comboBox)
{
    for (int group = 0; group < GroupCount; ++group)
        comboBox->addItem(QIcon(), translate(GroupTable[group].key), QVariant(group));
}

void InitIconSizeComboBox(QComboBox* comboBox, Group group)
{
    comboBox->clear();
    if (!isGroup(group))
        return;
    for (int size = 0; size < SizeCount; ++size) {
        if (HasSize(group, size))
            comboBox->addItem(QIcon(), translate(SizeTable[size]), QVariant(size));
    }
    // 24 pixels is at index 1 behind an 18 pixel entry, otherwise at index 0.
    comboBox->setCurrentIndex(HasSize(group, Size18px) ? 1 : 0);
}

void InitIconSelectionToolButton(QToolButton* toolButton, Group group, Size size)
{
    if (!HasSize(group, size))
        return;
    const CInitIconSelectionToolButton fill(toolButton);
    fill(GroupFolder(group), SizeFolder(size));
}

CInitIconSelectionToolButton::CInitIconSelectionToolButton(QToolButton* toolButton)
    : m_toolButton(toolButton)
{ }

void CInitIconSelectionToolButton::operator()(const QString& groupFolder, const QString& sizeFolder) const
{
    static const QString PrefixAction = QStringLiteral(":/content/icons/default/");
    static const QString SuffixAction = QStringLiteral("/svg/production/");
    static const QString DirSeparator = QStringLiteral("/");

    const QString path = PrefixAction + groupFolder + SuffixAction + sizeFolder + DirSeparator;
    // The menu pops up as a window of its own; the button owns it until it is replaced.
    auto* menu = new QMenu(m_toolButton);
    // A folder that does not exist gives an empty list here, hence an empty menu.
    const QStringList entries = QDir(path).entryList();
    for (const QString& entry : entries) {
        const QString filePath = path + entry;
        QAction* action = menu->addAction(itemicons::icon(filePath), iconLabel(entry));
        action->setData(filePath);
    }
    QMenu* oldMenu = m_toolButton->menu();
    m_toolButton->setMenu(menu);
    // An empty folder leaves the button without an icon to insert.
    const QList<QAction*> actions = menu->actions();
    m_toolButton->setDefaultAction(actions.isEmpty() ? nullptr : actions.first());
    // Deleted only after the button has its new menu and default action: the actions of the old
    // menu, a former default among them, die with it.
    delete oldMenu;
}

} // namespace content::icons
