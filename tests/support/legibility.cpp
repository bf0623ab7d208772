/*
 * Finds texts that do not fit, texts and icons too faint to see, and windows too big for or
 * outside the screen, and returns each finding as a readable line; an empty list means nothing was
 * found. The fit checks ask fonts and styles for the room needed and the room left, without
 * drawing. The faintness checks of texts and buttons grab pictures of the window and count pixels,
 * while those of tabs and rows take the background from the palette. Measured colours meet in
 * contrast(), whose ratio is held against the floors below. Two palettes serve to try windows in
 * dark and high-contrast colours.
 */
#include "legibility.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace talvessa::test {

namespace {

// A pixel's worth of rounding between a layout and the metrics.
constexpr int Slack = 1;
// Contrast ratios run from 1 (the same colour) to 21 (black on white). A smaller floor holds for
// icons than for texts, whose strokes are thinner.
constexpr double IconContrastFloor = 3.0;
constexpr double TextContrastFloor = 4.5;
// What a disabled text or icon must keep from its background to be seen at all.
constexpr double DisabledContrastFloor = 2.0;
// The pixels a colour of a text's picture takes at least to count as its ink.
constexpr int InkPixels = 3;
// The rows of a long list looked at.
constexpr int MaximumRows = 200;

// Turns a channel from 0 to 1, as sRGB stores it, into linear light: 0.5 becomes about 0.214. Near
// black the curve is a straight line.
double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1; green counts most because the eye sees it
// brightest.
double luminance(const QColor& colour)
{
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
        + 0.0722 * channel(colour.blueF());
}

// The order of the colours does not matter, and the result is at least 1. The 0.05 keeps black
// from dividing by zero: white on black is 1.05 / 0.05 = 21.
double contrast(const QColor& a, const QColor& b)
{
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return x > y ? x / y : y / x;
}

// "Window > ... > Class#name", naming the widget by its object name where it has one.
QString describe(const QWidget* widget, const QWidget* window)
{
    // Climbs from the widget to the window and leaves out unnamed widgets between them. An unnamed
    // label in an unnamed container of a dialog named "login" gives "QDialog#login > QLabel".
    QStringList parts;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (w == widget || !name.isEmpty() || w == window)
            parts.prepend(name.isEmpty()
                    ? QString::fromLatin1(w->metaObject()->className())
                    : QStringLiteral("%1#%2").arg(QString::fromLatin1(w->metaObject()->className()), name));
        if (w == window)
            break;
    }
    return parts.join(QStringLiteral(" > "));
}

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Each direction is compared by itself: a text 101 wide fits a room of 100, one of 102 does not.
bool fits(const QSize& need, const QSize& room)
{
    return need.width() <= room.width() + Slack && need.height() <= room.height() + Slack;
}

QString unfit(
    const QWidget* widget, const QWidget* window, const QString& text, const QSize& need, const QSize& room)
{
    // One arg() call with all four strings fills the places in a single pass, so a "%1" inside a
    // widget's text is not taken for a place.
    return QStringLiteral("%1: '%2' needs %3, has %4")
        .arg(describe(widget, window), text.left(60), sizeText(need), sizeText(room));
}

bool shown(const QWidget* widget, const QWidget* window)
{
    // isVisibleTo() asks whether the widget would show if the window did, so the window itself may
    // still be hidden. Widgets on a hidden page drop out, as do those without any area.
    return widget->isVisibleTo(window) && !widget->size().isEmpty();
}

// Measures the text much as the label lays it out. A wrapped text takes the room's width as given
// and shows its excess mostly in the height; one without wrapping shows it in the width.
QSize labelNeeds(const QLabel* label, const QRect& room)
{
    const QString text = label->text();
    // AutoText leaves the choice to a guess from the text itself, and the same Qt function is
    // asked here.
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        // The document's default margin would otherwise be added to the need, though it is no part
        // of the text.
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label->wordWrap())
            document.setTextWidth(room.width());
        return QSize(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
    }
    int flags = Qt::TextExpandTabs;
    // With a buddy "&Name" is drawn as "Name" with an underlined letter, so the ampersand takes no
    // room. Without one it is drawn and has to be counted.
    if (label->buddy())
        flags |= Qt::TextShowMnemonic;
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    // Text that does not wrap gets a rectangle far wider than a screen, so nothing but the text
    // decides the width measured.
    const int width = label->wordWrap() ? room.width() : 1 << 20;
    return label->fontMetrics().boundingRect(QRect(0, 0, width, 1 << 20), flags, text).size();
}

void checkLabel(const QLabel* label, const QWidget* window, QStringList& findings)
{
    if (label->text().isEmpty())
        return;
    const int margin = label->margin();
    // contentsRect() already leaves out the frame; the label's own margin comes off on all four
    // sides besides.
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    // A negative indent means that the label chooses: half the width of an "x" if it has a frame,
    // otherwise none. With an "x" of 7 pixels that is 3. It is taken from the width only.
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0)
        room.setWidth(room.width() - indent);
    const QSize need = labelNeeds(label, room);
    if (!fits(need, room.size()))
        findings << unfit(label, window, label->text(), need, room.size());
}

// The room a button's style leaves for its text and icon.
QRect buttonRoom(const QAbstractButton* button)
{
    // The style gets an option filled as for drawing the button, because the room depends on the
    // kind of button and its features as well as on its size.
    QStyle* style = button->style();
    if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        // Some styles draw a wider border around a default button or none around a flat one, which
        // changes the room inside.
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        // The arrow of a button with a menu takes its share of the same rectangle.
        if (push->menu())
            room.setWidth(room.width() - style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, push));
        return room;
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Whatever is no radio button is asked about as a check box, including other button classes
    // that reach this through faintTexts().
    const QStyle::SubElement element = qobject_cast<const QRadioButton*>(button)
        ? QStyle::SE_RadioButtonContents
        : QStyle::SE_CheckBoxContents;
    return style->subElementRect(element, &option, button);
}

void checkButton(const QAbstractButton* button, const QWidget* window, QStringList& findings)
{
    if (button->text().isEmpty())
        return;
    if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        // A tool button shows its text only when told to; then it needs what its own hint says.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly
            || (tool->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tool->icon().isNull()))
            return;
        if (!fits(tool->sizeHint(), tool->size()))
            findings << unfit(tool, window, tool->text(), tool->sizeHint(), tool->size());
        return;
    }
    // Other button classes are passed over: how they lay out their text is not known here.
    if (!qobject_cast<const QPushButton*>(button) && !qobject_cast<const QCheckBox*>(button)
        && !qobject_cast<const QRadioButton*>(button))
        return;
    const QFontMetrics metrics = button->fontMetrics();
    // TextShowMnemonic leaves the ampersand of "&Save" out of the measure, as the button does when
    // it draws the text.
    const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
    const bool icon = !button->icon().isNull();
    // Icon and text lie side by side, so widths add up and the greater height counts. A text 60
    // wide and 16 high with an icon of 16 by 16 needs 60 + 16 + 4 = 80 by 16.
    const QSize need(text.width() + (icon ? button->iconSize().width() + 4 : 0),
        std::max(metrics.height(), icon ? button->iconSize().height() : 0));
    const QRect room = buttonRoom(button);
    if (!fits(need, room.size()))
        findings << unfit(button, window, button->text(), need, room.size());
}

void checkField(const QWidget* field, const QWidget* window, QStringList& findings)
{
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field)) {
        // A value is never scrolled out of a spin box or a date or time edit: it needs the whole
        // width its longest value takes, as its own hint says.
        const QSize need = spin->minimumSizeHint();
        // Only the width is judged, as a height of 0 fits anywhere; the finding still tells the
        // whole hint.
        if (!fits(QSize(need.width(), 0), spin->size()))
            findings << unfit(spin, window, spin->text(), need, spin->size());
        return;
    }
    // These stay empty for a field that is neither a combo box nor a line edit, and an empty need
    // fits an empty room.
    QString text;
    QSize need;
    QRect room;
    if (const auto* combo = qobject_cast<const QComboBox*>(field)) {
        text = combo->currentText();
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // Styles place the text of an editable combo box differently, so this has to be set before
        // the style is asked for the rectangle.
        option.editable = combo->isEditable();
        option.currentText = text;
        // The edit field is what remains beside the arrow; comparing with the whole combo box
        // would hide a text that runs under it.
        room = combo->style()->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // The icon of the current entry stands in the same field and narrows the room for the
        // text.
        const int iconWidth
            = combo->itemIcon(combo->currentIndex()).isNull() ? 0 : combo->iconSize().width() + 4;
        need = QSize(combo->fontMetrics().horizontalAdvance(text) + iconWidth, combo->fontMetrics().height());
    } else if (const auto* line = qobject_cast<const QLineEdit*>(field)) {
        // A line edit scrolls its text sideways; its line must fit its height, inside its frame
        // and the margins it keeps above and below the text.
        text = line->text();
        QStyleOptionFrame option;
        option.initFrom(line);
        option.rect = line->rect();
        // The style takes the frame off the contents by this width, so a line edit without a frame
        // must say 0 or lose room it has.
        option.lineWidth
            = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
        const QMargins margins = line->textMargins();
        room = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line);
        room.adjust(0, margins.top() + 1, 0, -margins.bottom() - 1);
        // A width of 0 fits anywhere, so a long text alone is never a finding.
        need = QSize(0, line->fontMetrics().height());
    }
    if (!fits(need, room.size()))
        findings << unfit(field, window, text, need, room.size());
}

void checkGroupBox(const QGroupBox* box, const QWidget* window, QStringList& findings)
{
    if (box->title().isEmpty())
        return;
    const QSize need = box->fontMetrics().size(Qt::TextShowMnemonic, box->title());
    // The title keeps the width of one space free at each side. The height is that of the whole
    // box, so in practice the width decides.
    const QSize room(
        box->width() - 2 * box->fontMetrics().horizontalAdvance(QLatin1Char(' ')), box->height());
    if (!fits(need, room))
        findings << unfit(box, window, box->title(), need, room);
}

void checkIcon(const QIcon& icon, const QSize& size, QIcon::Mode mode, QIcon::State state,
    const QColor& background, const QString& what, qreal ratio, double floor, QStringList& findings)
{
    // A missing icon is no finding; this lets callers pass rows, columns and tabs without asking
    // first whether they have one.
    if (icon.isNull() || size.isEmpty())
        return;
    // The pixmap is made at the window's device ratio, in the mode and state given, so that the
    // variant measured is the one for a disabled, selected or ticked item.
    const QImage picture = icon.pixmap(size, ratio, mode, state).toImage();
    const double measured = iconContrast(picture, background);
    if (measured < floor)
        findings << QStringLiteral("%1: icon at %2:1 on %3")
                        .arg(what)
                        .arg(measured, 0, 'f', 2)
                        .arg(background.name());
}

// The window as it is drawn, in its device pixels, and where a widget of it lies in them.
struct Picture
{
    // The image has to stay declared before the ratio, which is initialised from it.
    QImage image;
    qreal ratio = 1;

    // grab() is not const although the caller only looks, hence the cast. It draws the whole
    // window once, and of() then cuts each widget's part out of that picture.
    explicit Picture(const QWidget* window)
        : image(const_cast<QWidget*>(window)->grab().toImage())
        , ratio(image.devicePixelRatio())
    { }

    QImage of(const QWidget* widget, const QWidget* window, QRect area = QRect()) const
    {
        // A null rectangle, the default, stands for the whole widget.
        if (area.isNull())
            area = widget->rect();
        const QRect inWindow(widget->mapTo(window, area.topLeft()), area.size());
        // Positions are in logical pixels and the image is in device pixels: at a ratio of 1.5 a
        // left edge of 11 becomes 16, the fraction being dropped.
        const QRect pixels(QPoint(int(inWindow.left() * ratio), int(inWindow.top() * ratio)),
            QSize(int(inWindow.width() * ratio), int(inWindow.height() * ratio)));
        // Copying beyond the image would add empty pixels, which mostFrequent() could then take
        // for the background.
        return image.copy(pixels.intersected(image.rect()));
    }
};

// The pixels of a picture whose colours lie near each other (within a sixteenth of each channel),
// counted together with their mean colour.
struct Bucket
{
    int count = 0;
    double red = 0;
    double green = 0;
    double blue = 0;

    // Needs at least one pixel counted, since it divides by the count; addToBucket() makes a
    // bucket only together with its first pixel.
    QColor colour() const { return QColor(int(red / count), int(green / count), int(blue / count)); }
};

void addToBucket(QHash<int, Bucket>& buckets, double red, double green, double blue)
{
    // The key packs the upper four bits of each channel: (255, 128, 16) gives 15, 8 and 1, or
    // 0xf81. The limits are fixed, so values of 15 and 16 fall into different buckets though they
    // are neighbours.
    Bucket& bucket = buckets[(int(red) >> 4) << 8 | (int(green) >> 4) << 4 | (int(blue) >> 4)];
    ++bucket.count;
    bucket.red += red;
    bucket.green += green;
    bucket.blue += blue;
}

// The colour counted most often.
QColor mostCounted(const QHash<QRgb, int>& counts)
{
    QRgb most = 0;
    // Starting below zero lets the first colour win over nothing. With an equal count the colour
    // met first stays, and the order of a QHash is not defined. Without any colours the result is
    // black.
    int count = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > count) {
            count = it.value();
            most = it.key();
        }
    }
    return QColor::fromRgb(most);
}

// The colour most of a picture is drawn in: what lies behind what it shows.
QColor mostFrequent(const QImage& picture)
{
    // RGB32 leaves the top byte of a pixel open. It is set to opaque before counting, so that one
    // colour does not appear under two keys.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    return mostCounted(counts);
}

// The colour a picture of text is written in: of the colours that differ from its background, the
// one that stands out most from it, among those drawn in a few pixels at least (the cores of the
// letters are drawn in the text's colour; the anti-aliased edges of the letters are many colours,
// each rare, and a button's face a gradient); the background when nothing differs.
QColor inkOf(const QImage& picture, const QColor& background)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // Near colours go together: the core of a thin letter is drawn in shades of its colour.
    QHash<int, Bucket> buckets;
    // Pixels of exactly this colour are left out; a shade close to it still gets a bucket, but its
    // low contrast keeps it from winning against real ink.
    const QRgb ground = background.rgb() | 0xff000000u;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x] | 0xff000000u;
            if (pixel == ground)
                continue;
            addToBucket(buckets, qRed(pixel), qGreen(pixel), qBlue(pixel));
        }
    }
    // Beginning with the background makes the first comparison one against 1:1. If no bucket
    // qualifies it is returned, and the caller then measures 1:1 and reports the text as lost.
    QColor ink = background;
    for (const Bucket& bucket : std::as_const(buckets)) {
        // One or two stray pixels do not make an ink, however strongly they stand out.
        if (bucket.count < InkPixels)
            continue;
        const QColor colour = bucket.colour();
        if (contrast(colour, background) > contrast(ink, background))
            ink = colour;
    }
    return ink;
}

// What shows behind a button's icon, as the window draws it: the button's face (a pressed or
// ticked one darker, a gradient's colour where the icon lies), or for a tool button that rises
// only under the pointer and a check box, what lies behind the button. The button is drawn again
// with an icon that draws nothing, in the same place: what differs is where the icon lies, and
// the second picture shows what is behind it there.
QColor behindButton(QAbstractButton* button, QWidget* window)
{
    // Only the button's own part of the window is drawn, but through the window, so what lies
    // behind a transparent button is in the picture.
    const QRect area(button->mapTo(window, QPoint()), button->size());
    const QImage with = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const QIcon icon = button->icon();
    // The empty icon has the size and device ratio of the true one, so the button's layout does
    // not shift between the pictures; a shift would make the text differ as well.
    QPixmap nothing(button->iconSize() * with.devicePixelRatio());
    nothing.setDevicePixelRatio(with.devicePixelRatio());
    // A new pixmap holds undefined pixels until it is filled.
    nothing.fill(Qt::transparent);
    {
        // Signals are held back during the swap, so that nothing connected to the button reacts to
        // a change made only for measuring.
        const QSignalBlocker quiet(button);
        button->setIcon(QIcon(nothing));
    }
    const QImage without = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    {
        const QSignalBlocker quiet(button);
        // The true icon goes back before anything is counted, so the button leaves this function
        // as it came.
        button->setIcon(icon);
    }
    QHash<QRgb, int> counts;
    for (int y = 0; y < std::min(with.height(), without.height()); ++y) {
        const auto* drawn = reinterpret_cast<const QRgb*>(with.constScanLine(y));
        const auto* behind = reinterpret_cast<const QRgb*>(without.constScanLine(y));
        for (int x = 0; x < std::min(with.width(), without.width()); ++x) {
            // A pixel that differs belongs to the icon, and its colour in the second picture is
            // what the icon covers. The commonest of these is the answer.
            if (drawn[x] != behind[x])
                ++counts[behind[x]];
        }
    }
    // No difference means that the icon left no trace, for instance because it has the colour of
    // the face. The commonest colour of the button then serves as background.
    if (counts.isEmpty())
        return mostFrequent(without);
    return mostCounted(counts);
}

// Serves list and tree items alike: iconOf fetches the icon, which for a tree depends on the
// column. The row is not drawn; its background comes from the palette.
template <typename Item, typename IconOf>
void checkRow(const QAbstractItemView* view, const QWidget* window, Item* item, bool selected, bool alternate,
    const IconOf& iconOf, const QString& text, QStringList& findings)
{
    const QPalette& palette = view->palette();
    // A view without an icon size of its own is measured at the style's small icon size.
    const QSize size = view->iconSize().isValid()
        ? view->iconSize()
        : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize),
            view->style()->pixelMetric(QStyle::PM_SmallIconSize));
    // A selected row is painted over its alternate colour, so selection is asked first. The active
    // group is used whether or not the window has the focus.
    const QColor background = selected ? palette.color(QPalette::Active, QPalette::Highlight)
        : alternate                    ? palette.color(QPalette::Active, QPalette::AlternateBase)
                                       : palette.color(QPalette::Active, QPalette::Base);
    checkIcon(iconOf(item), size, selected ? QIcon::Selected : QIcon::Normal, QIcon::Off, background,
        QStringLiteral("%1 row '%2'").arg(describe(view, window), text), window->devicePixelRatioF(),
        IconContrastFloor, findings);
}

void checkViews(const QWidget* window, QStringList& findings)
{
    for (const QListWidget* list : window->findChildren<QListWidget*>()) {
        if (!shown(list, window))
            continue;
        // Rows scrolled out of the viewport are skipped, so the result depends on where the view
        // stands when it is looked at.
        const QRect inView = list->viewport()->rect();
        for (int row = 0; row < list->count() && row < MaximumRows; ++row) {
            QListWidgetItem* item = list->item(row);
            if (item->isHidden() || !list->visualItemRect(item).intersects(inView))
                continue;
            checkRow(
                list, window, item, item->isSelected(), list->alternatingRowColors() && row % 2 == 1,
                [](QListWidgetItem* i) { return i->icon(); }, item->text(), findings);
        }
    }
    for (const QTreeWidget* tree : window->findChildren<QTreeWidget*>()) {
        if (!shown(tree, window))
            continue;
        const QRect inView = tree->viewport()->rect();
        int row = 0;
        // The iterator also visits the children of collapsed items; their rectangle is empty, so
        // the test against the viewport drops them.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it && row < MaximumRows; ++it) {
            QTreeWidgetItem* item = *it;
            if (item->isHidden() || !tree->visualItemRect(item).intersects(inView))
                continue;
            const bool alternate = tree->alternatingRowColors() && row++ % 2 == 1;
            // Each column can carry its own icon, and a column without one is passed over in
            // checkIcon().
            for (int column = 0; column < tree->columnCount(); ++column) {
                checkRow(
                    tree, window, item, item->isSelected(), alternate,
                    [column](QTreeWidgetItem* i) { return i->icon(column); }, item->text(column), findings);
            }
        }
    }
}

} // namespace

// A palette of light text on dark grey. The text and background roles that decide legibility are
// set by hand, so they do not depend on the desktop the test runs on.
QPalette darkPalette()
{
    const QColor window(0x31, 0x36, 0x3b);
    const QColor base(0x23, 0x26, 0x29);
    const QColor text(0xfc, 0xfc, 0xfc);
    const QColor faint(0x6e, 0x71, 0x75);
    // The constructor takes window text, button, light, dark, mid, text, bright text, base and
    // window, in this order, and sets them for every colour group. The calls after it replace
    // single roles, so they have to follow it.
    QPalette palette(text, window, QColor(0x4a, 0x50, 0x57), QColor(0x1b, 0x1e, 0x20),
        QColor(0x2c, 0x30, 0x34), text, QColor(0xff, 0xff, 0xff), base, window);
    palette.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2e, 0x32));
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    // Breeze Dark's blue, deepened so that the selection's text stands 4.5:1 from it.
    palette.setColor(QPalette::Highlight, QColor(0x1d, 0x6f, 0xa5));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Link, QColor(0x1d, 0x99, 0xf3));
    palette.setColor(QPalette::LinkVisited, QColor(0x9b, 0x59, 0xb6));
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    // The faint grey stands about 2.5:1 from the window colour: under the floor for enabled texts,
    // yet above the 2:1 asked of disabled ones.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, faint);
    // A disabled field takes the colour of the window around it instead of the darker base.
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    // A selection in a window without the focus gets a duller blue than an active one.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x2e, 0x5f, 0x7a));
    return palette;
}

// A palette at the far end of the scale: white on black, with saturated colours for selections and
// links. An icon made for a light or grey background shows its weakness here.
QPalette highContrastPalette()
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    QPalette palette(
        white, black, QColor(0x40, 0x40, 0x40), black, QColor(0x20, 0x20, 0x20), white, white, black, black);
    // These roles are set for the active and inactive groups alike, so losing the focus changes no
    // colour. The disabled group gets its own values further down.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, black);
        palette.setColor(group, QPalette::ButtonText, white);
        palette.setColor(group, QPalette::AlternateBase, QColor(0x1a, 0x1a, 0x1a));
        // Black text on this yellow stands at about 19.6:1. An icon drawn white for dark
        // backgrounds nearly vanishes on it, which the row checks can catch.
        palette.setColor(group, QPalette::Highlight, QColor(0xff, 0xff, 0x00));
        palette.setColor(group, QPalette::HighlightedText, black);
        palette.setColor(group, QPalette::ToolTipBase, black);
        palette.setColor(group, QPalette::ToolTipText, white);
        palette.setColor(group, QPalette::Link, QColor(0x00, 0xff, 0xff));
        palette.setColor(group, QPalette::LinkVisited, QColor(0xff, 0x80, 0xff));
    }
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
             QPalette::Base, QPalette::Button, QPalette::Window})
        palette.setColor(QPalette::Disabled, role, black);
    return palette;
}

// Returns the contrast of the faintest colour that makes up a real part of the picture, so a
// two-coloured icon is judged by its weaker half. A picture with next to nothing in it gives 1.
double iconContrast(const QImage& picture, const QColor& background)
{
    // This format keeps colours apart from their alpha, as the mixing below needs; premultiplied
    // values would be darkened twice.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // The ink is what the picture draws opaque; a thin drawing at a small size may draw little
    // that is wholly opaque, and then its nearly opaque edges count.
    for (const int opaque : {255, 200, 128}) {
        // Each threshold begins with empty buckets, and a lower one is tried only when the one
        // before found no pixel at all.
        QHash<int, Bucket> buckets;
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(line[x]);
                if (alpha < opaque)
                    continue;
                // Mixes the pixel with the background as drawing would. Black with an alpha of 200
                // on white leaves 255 * 55 / 255 = 55 in each channel, a dark grey instead of
                // black.
                const double share = alpha / 255.0;
                const double red = qRed(line[x]) * share + background.red() * (1 - share);
                const double green = qGreen(line[x]) * share + background.green() * (1 - share);
                const double blue = qBlue(line[x]) * share + background.blue() * (1 - share);
                addToBucket(buckets, red, green, blue);
                ++ink;
            }
        }
        if (ink == 0)
            continue;
        // 21 is the greatest ratio there is, so any bucket counted can only lower it.
        double lowest = 21;
        for (const Bucket& bucket : std::as_const(buckets)) {
            // Colours under a tenth of the ink are passed over as edges: of 120 pixels a bucket of
            // 11 is left out and one of 12 counts.
            if (bucket.count * 10 < ink)
                continue;
            lowest = std::min(lowest, contrast(bucket.colour(), background));
        }
        return lowest;
    }
    // Not one pixel is even half opaque. The ratio of 1 lies below every floor, so an empty icon
    // becomes a finding.
    return 1;
}

// Tells how clearly two pictures of a control, such as ticked and not ticked, differ. Each changed
// pixel is compared with itself in the other picture, without regard to what surrounds it.
double stateContrast(const QImage& before, const QImage& after)
{
    const QImage first = before.convertToFormat(QImage::Format_RGB32);
    const QImage second = after.convertToFormat(QImage::Format_RGB32);
    // Only the area both pictures share is compared, from the top left corner.
    const int width = std::min(first.width(), second.width());
    const int height = std::min(first.height(), second.height());
    std::vector<double> differences;
    for (int y = 0; y < height; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (a[x] != b[x])
                differences.push_back(contrast(QColor(a[x]), QColor(b[x])));
        }
    }
    // A line as long as the control is tall: a few stray pixels are not what tells the states.
    const std::size_t line = std::size_t(std::max(1, height));
    // Too few changed pixels count as no visible difference, and so do two equal pictures.
    if (differences.size() < line)
        return 1;
    // Puts the value that a full sort from high to low would have there at place line - 1, without
    // sorting the rest. For a control 20 pixels tall it is the 20th highest contrast: at least 20
    // pixels differ that much or more.
    std::nth_element(
        differences.begin(), differences.begin() + (line - 1), differences.end(), std::greater<>());
    return differences[line - 1];
}

QStringList unfitTexts(const QWidget* window)
{
    QStringList findings;
    // Takes in children at any depth, but not the window itself.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!shown(widget, window))
            continue;
        // Each widget goes to the first kind that matches. The line edits inside spin boxes and
        // combo boxes are children too; they are left out at the end of the chain because the
        // field around them is checked as a whole.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            checkLabel(label, window, findings);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            checkButton(button, window, findings);
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            checkGroupBox(box, window, findings);
        else if (qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget))
            checkField(widget, window, findings);
        else if (qobject_cast<const QLineEdit*>(widget)
            && !qobject_cast<const QAbstractSpinBox*>(widget->parentWidget())
            && !qobject_cast<const QComboBox*>(widget->parentWidget()))
            checkField(widget, window, findings);
    }
    return findings;
}

QStringList faintTexts(const QWidget* window)
{
    QStringList findings;
    // One picture serves all widgets, so the window is drawn once and every text is measured in
    // the same state.
    const Picture picture(window);
    const auto check = [&](const QWidget* widget, const QRect& area, const QString& text) {
        // Blank texts and empty areas have no ink to find and would be reported at 1:1.
        if (text.trimmed().isEmpty() || area.isEmpty())
            return;
        const QImage shot = picture.of(widget, window, area);
        // The background is taken from the text's own area, so a label on a coloured panel is
        // judged against that panel. This relies on letters covering less than half of what they
        // stand on.
        const QColor background = mostFrequent(shot);
        const QColor ink = inkOf(shot, background);
        // The state of the widget itself chooses the floor, and a disabled parent makes it
        // disabled too. At 3:1 an enabled text is reported and a disabled one is not.
        const double floor = widget->isEnabled() ? TextContrastFloor : DisabledContrastFloor;
        const double measured = contrast(ink, background);
        if (measured < floor)
            findings << QStringLiteral("%1: '%2' at %3:1 (%4 on %5)%6")
                            .arg(describe(widget, window), text.left(40))
                            .arg(measured, 0, 'f', 2)
                            .arg(ink.name(), background.name(),
                                widget->isEnabled() ? QString() : QStringLiteral(", disabled"));
    };
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!shown(widget, window))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            // A label that shows a pixmap is left out: its pixels are no text.
            if (label->pixmap().isNull() && !label->text().isEmpty())
                check(label, label->contentsRect(), label->text());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            // Tool buttons are left out, since buttonRoom() has no rectangle of their own kind for
            // them.
            if (button->text().isEmpty() || qobject_cast<const QToolButton*>(button))
                continue;
            // Only the room for the contents is looked at, so the border and the tick mark do not
            // pass for ink.
            QRect room = buttonRoom(button);
            // The icon beside the text is looked at as an icon.
            if (!button->icon().isNull())
                room.setLeft(room.left() + button->iconSize().width() + 4);
            check(button, room, button->text());
        } else if (const auto* box = qobject_cast<const QGroupBox*>(widget); box && !box->title().isEmpty()) {
            // The style alone knows where it puts the title, so it is asked with the same parts
            // switched on as the box shows.
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            // The check box moves the title aside; without this part the rectangle would lie
            // partly over the tick mark.
            if (box->isCheckable())
                option.subControls |= QStyle::SC_GroupBoxCheckBox;
            const QRect label
                = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            check(box, label, box->title());
        }
    }
    return findings;
}

QStringList faintIcons(const QWidget* window)
{
    QStringList findings;
    const qreal ratio = window->devicePixelRatioF();
    // The pointers are not const because behindButton() swaps each icon for a moment.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!shown(button, window) || button->icon().isNull())
            continue;
        // A disabled icon is fainter than an enabled one, but never lost.
        const bool enabled = button->isEnabled();
        // A ticked button is measured with its On picture and the face it has while ticked, which
        // may be darker than the usual one.
        checkIcon(button->icon(), button->iconSize(), enabled ? QIcon::Normal : QIcon::Disabled,
            button->isChecked() ? QIcon::On : QIcon::Off, behindButton(button, const_cast<QWidget*>(window)),
            describe(button, window) + (enabled ? QString() : QStringLiteral(" (disabled)")), ratio,
            enabled ? IconContrastFloor : DisabledContrastFloor, findings);
    }
    for (const QTabBar* tabs : window->findChildren<QTabBar*>()) {
        if (!shown(tabs, window))
            continue;
        // Tabs are measured against the palette's window colour, not a picture. Disabled tabs are
        // passed over.
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tabs->isTabEnabled(tab))
                checkIcon(tabs->tabIcon(tab), tabs->iconSize(), QIcon::Normal, QIcon::Off,
                    tabs->palette().color(QPalette::Active, QPalette::Window),
                    QStringLiteral("%1 tab '%2'").arg(describe(tabs, window), tabs->tabText(tab)), ratio,
                    IconContrastFloor, findings);
        }
    }
    checkViews(window, findings);
    return findings;
}

// Asks whether the window can be made small enough for the screen; its present size plays no part.
QStringList unfitWindow(const QWidget* window, const QRect& area)
{
    QFont bold = window->font();
    bold.setBold(true);
    // The height of a title bar is estimated from the bold font: with 17 pixels for the font it
    // comes to 29.
    const int titleBar = QFontMetrics(bold).height() + 12;
    // Takes the greater of the set minimum and the layout's hint in each direction by itself,
    // since either can be the larger.
    const QSize smallest = window->minimumSize().expandedTo(window->minimumSizeHint());
    const QSize need(smallest.width(), smallest.height() + titleBar);
    // The panel takes its height from the screen too, so the window must do with the rest. No
    // slack is allowed in this comparison.
    const QSize room(area.width(), area.height() - PanelHeight);
    if (need.width() <= room.width() && need.height() <= room.height())
        return {};
    return {QStringLiteral("%1: needs at least %2 with its title bar, the screen leaves %3")
                .arg(describe(window, window), sizeText(need), sizeText(room))};
}

QStringList frameOffScreen(const QWidget* window, const QRect& area)
{
    // A dialog is kept inside the screen with a title bar above it, also where the window system
    // tells a frame without one (offscreen); a main window is placed before it is shown, at a
    // frame it cannot know, and is taken as the window system frames it.
    QRect frame = window->frameGeometry();
    if (qobject_cast<const QDialog*>(window)) {
        QFont bold = window->font();
        bold.setBold(true);
        // Only the top edge moves, and only upwards, so a taller real frame is kept. With the
        // contents at 20 and a bold font of 17 pixels the top becomes 20 - 29 = -9, which on a
        // screen beginning at 0 is reported as 9 above the top.
        frame.setTop(qMin(frame.top(), window->geometry().top() - (QFontMetrics(bold).height() + 12)));
    }
    if (area.contains(frame))
        return {};
    // A window can pass several edges at once, and each is named with its distance in pixels. Both
    // rectangles count their last pixel as right and bottom, so the differences are exact.
    QStringList edges;
    if (frame.left() < area.left())
        edges << QStringLiteral("%1 past the left edge").arg(area.left() - frame.left());
    if (frame.top() < area.top())
        edges << QStringLiteral("%1 above the top").arg(area.top() - frame.top());
    if (frame.right() > area.right())
        edges << QStringLiteral("%1 past the right edge").arg(frame.right() - area.right());
    if (frame.bottom() > area.bottom())
        edges << QStringLiteral("%1 below the bottom").arg(frame.bottom() - area.bottom());
    return {QStringLiteral("%1: its frame and title bar, %2 at %3,%4, leave the screen's %5 at %6,%7: %8")
                .arg(describe(window, window), sizeText(frame.size()))
                .arg(frame.left())
                .arg(frame.top())
                .arg(sizeText(area.size()))
                .arg(area.left())
                .arg(area.top())
                .arg(edges.join(QStringLiteral(", ")))};
}

} // namespace talvessa::test
