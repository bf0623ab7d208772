#pragma once

#include <QString>

class QComboBox;
class QToolButton;

// The icon catalogue of the editors' icon tool bar: SVG icons compiled into the program under
// ":/content/icons/default/<group>/svg/production/<size>/", sorted into 16 groups and up to four
// sizes. These functions fill the tool bar's group box, size box and selection button.
namespace content::icons {

enum Group {
    Action = 0,
    Alert = 1,
    Audiovisual = 2,
    Communication = 3,
    Content = 4,
    Device = 5,
    Editor = 6,
    File = 7,
    Hardware = 8,
    Image = 9,
    Maps = 10,
    Navigation = 11,
    Notification = 12,
    Places = 13,
    Social = 14,
    Toggle = 15,
};

enum Size {
    Size18px = 0,
    Size24px = 1,
    Size36px = 2,
    Size48px = 3,
};

// Whether the catalogue holds the group in that size; false for a value outside the enums.
bool HasSize(int group, int size);
// The folder of a group ("action", "audiovisual", ...) and of a size ("18px", ...); "" outside.
QString GroupFolder(int group);
QString SizeFolder(int size);

// Appends the 16 groups, their value as item data under Qt::UserRole; the box is not cleared.
void InitIconGroupComboBox(QComboBox* comboBox);
// Refills the box with the group's sizes in ascending order and makes 24 pixels current; a
// group outside the catalogue leaves the box empty.
void InitIconSizeComboBox(QComboBox* comboBox, Group group);
// Gives the button a menu of the group's icons in that size, in name order, and the first of
// them as its default action; a pair the catalogue does not hold leaves the button as it is.
void InitIconSelectionToolButton(QToolButton* toolButton, Group group, Size size);

// Fills one selection button from a folder of the catalogue. Each action of the menu shows the
// icon and its name, and carries the icon's resource path as its data.
class CInitIconSelectionToolButton
{
public:
    explicit CInitIconSelectionToolButton(QToolButton* toolButton);

    void operator()(const QString& groupFolder, const QString& sizeFolder) const;

private:
    QToolButton* m_toolButton;
};

} // namespace content::icons
