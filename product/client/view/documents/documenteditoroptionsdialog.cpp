/*
 * Reads and writes the stored options of the document editor windows and lets the user change
 * them. The functions in editoroptions build the settings key, check a stored value and fall back
 * to a default, and can report what they refused; the editor windows use them too. The dialog
 * makes five groups of controls, lays them out to fit the screen and fills them from the settings,
 * collecting the refusals of all three init methods for the label at the bottom. Only Save writes
 * the controls back and syncs the settings.
 */
#include "documenteditoroptionsdialog.h"

#include "documenteditoroptions_p.h"

#include "gui/itemicons.h"
#include "gui/settings.h"
#include "gui/windowlayout.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The same numbers as in Qt::ToolBarArea and Qt::DockWidgetArea, so
// DocumentEditorView::updateOptions can cast a stored area directly. Changing one would move the
// bars of users with stored options.
constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Top = 4;
constexpr int Bottom = 8;

} // namespace

namespace editoroptions {

// For example, "IconToolBarArea" becomes "DocumentEditor/Options/IconToolBarArea".
QString key(const char* name)
{
    return QStringLiteral("DocumentEditor/Options/") + QLatin1String(name);
}

namespace {

QString linguist(const char* key)
{
    return QCoreApplication::translate("Linguist", key);
}

// A part of an option's name and the words it stands for.
struct Spoken
{
    const char* part;
    const char* words;
};

// The option in the user's words: what it chooses ("area") of which bar or dock, as the dialog
// shows them.
QString spoken(const char* name)
{
    // An option's name is a part from this table followed by a part from the next:
    // "IconToolBarBreak" is "IconToolBar" and "Break". A new bar, dock or choice needs a row here
    // to be named in words.
    static const Spoken objects[] = {
        {"StandardToolBar", QT_TRANSLATE_NOOP("Linguist", "StoredStandardToolBar")},
        {"FormattingToolBar", QT_TRANSLATE_NOOP("Linguist", "StoredFormattingToolBar")},
        {"IconToolBar", QT_TRANSLATE_NOOP("Linguist", "StoredIconToolBar")},
        {"UrlAttachmentsDockWidget", QT_TRANSLATE_NOOP("Linguist", "StoredUrlAttachmentsDock")},
        {"RevisionHistoryDockWidget", QT_TRANSLATE_NOOP("Linguist", "StoredRevisionHistoryDock")},
    };
    static const Spoken choices[] = {
        {"Display", QT_TRANSLATE_NOOP("Linguist", "StoredDisplayChoice")},
        {"Area", QT_TRANSLATE_NOOP("Linguist", "StoredAreaChoice")},
        {"Break", QT_TRANSLATE_NOOP("Linguist", "StoredBreakChoice")},
    };
    const QString option = QLatin1String(name);
    for (const Spoken& object : objects) {
        for (const Spoken& choice : choices) {
            if (option == QLatin1String(object.part) + QLatin1String(choice.part))
                return linguist(choice.words).arg(linguist(object.words));
        }
    }
    // A name that no pair of parts makes up is shown as its full settings key, so the user can
    // still find it.
    return key(name);
}

// Reads one option under a rule and returns the value to use. The key, the spoken name and the
// reason go along so that a refusal can be told to the user; it is appended to refused only if the
// caller passed a list, as the dialog does and the editor windows do not.
template <typename T>
T readOption(const char* name, const T& fallback, const storedsetting::Rule<T>& rule, const char* why,
    QList<storedsetting::Refusal>* refused)
{
    const storedsetting::Reading<T> reading = storedsetting::read<T>(
        *Settings::instance(), {key(name), spoken(name), linguist(why)}, fallback, rule);
    if (reading.refused && refused)
        refused->append(*reading.refused);
    return reading.value;
}

} // namespace

bool readBool(const char* name, bool fallback, QList<storedsetting::Refusal>* refused)
{
    return readOption<bool>(name, fallback, storedsetting::boolean(), "StoredBooleanReason", refused);
}

int readArea(const char* name, int fallback, QList<storedsetting::Refusal>* refused)
{
    // Exactly one area is accepted. A 0, or a sum such as 5 for left and top, is refused and gives
    // the fallback, since the radio buttons and the window can hold only one place.
    return readOption<int>(name, fallback, storedsetting::integer([](int area) {
        return area == Left || area == Right || area == Top || area == Bottom;
    }),
        "StoredAreaReason", refused);
}

// Sets the value without syncing; accepted() syncs once after all the writes.
void write(const char* name, const QVariant& value)
{
    Settings::instance()->setValue(key(name), value);
}

} // namespace editoroptions

using editoroptions::readArea;
using editoroptions::readBool;
using editoroptions::write;

// makeGroup can run in the initializer list because the QDialog base is already built and it
// touches no member of the dialog. In the body, the layout and the three init methods come before
// tellNotUsed, which can only name the refusals that those methods have put into m_notUsed.
DocumentEditorOptionsDialog::DocumentEditorOptionsDialog(QWidget* parent)
    : QDialog(parent)
    , m_standard(makeGroup(QStringLiteral("standardToolBar"), true, true))
    , m_formatting(makeGroup(QStringLiteral("formattingToolBar"), true, true))
    , m_icon(makeGroup(QStringLiteral("iconToolBar"), true, true))
    , m_urlAttachments(makeGroup(QStringLiteral("urlAttachmentsDockWidget"), true, false))
    , m_revisionHistory(makeGroup(QStringLiteral("revisionHistoryDockWidget"), false, false))
    , m_buttonBox(new QDialogButtonBox(
          QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Reset, this))
    , m_notUsedLabel(new QLabel(this))
{
    m_notUsedLabel->setObjectName(QStringLiteral("storedSettingsNotUsedLabel"));
    setWindowTitle(tr("DocumentEditorOptionsDialogWindowTitle"));
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/document_text.png")));
    setMinimumWidth(400);
    setLayout(getLayout());
    initDisplayOptions();
    initAreaOptions();
    initBreakOptions();
    tellNotUsed();
    connect(m_buttonBox, SIGNAL(accepted()), this, SLOT(accepted()));
    connect(m_buttonBox, SIGNAL(rejected()), this, SLOT(reject()));
    // Sent for every button, Save and Cancel included; clicked() picks out Reset, which has no
    // signal of its own here and leaves the dialog open.
    connect(m_buttonBox, SIGNAL(clicked(QAbstractButton*)), this, SLOT(clicked(QAbstractButton*)));
}

DocumentEditorOptionsDialog::~DocumentEditorOptionsDialog() = default;

// Makes the controls of one bar or dock. A check box that was not asked for stays null: the docks
// have no break box and the revision history has no display box either, so code that uses these
// two must leave such groups out, as the init and save methods do.
DocumentEditorOptionsDialog::Group DocumentEditorOptionsDialog::makeGroup(
    const QString& name, bool display, bool toolBarBreak)
{
    Group group;
    if (display) {
        group.display = new QCheckBox(tr("DisplayCheckBox"), this);
        group.display->setObjectName(name + QStringLiteral("Display"));
    }
    // Each row points at a field of the local group, which the loop fills. The object name joins
    // both parts: "iconToolBar" and "Top" give "iconToolBarTop".
    const struct
    {
        QRadioButton** button;
        const char* text;
        const char* suffix;
    } areas[] = {
        {&group.left, QT_TR_NOOP("LeftAreaRadioButton"), "Left"},
        {&group.right, QT_TR_NOOP("RightAreaRadioButton"), "Right"},
        {&group.top, QT_TR_NOOP("TopAreaRadioButton"), "Top"},
        {&group.bottom, QT_TR_NOOP("BottomAreaRadioButton"), "Bottom"},
    };
    for (const auto& area : areas) {
        *area.button = new QRadioButton(tr(area.text), this);
        (*area.button)->setObjectName(name + QLatin1String(area.suffix));
    }
    if (toolBarBreak) {
        group.toolBarBreak = new QCheckBox(tr("BreakCheckBox"), this);
        group.toolBarBreak->setObjectName(name + QStringLiteral("Break"));
    }
    return group;
}

QLayout* DocumentEditorOptionsDialog::getLayout()
{
    auto box = [this](const QString& title, const Group& group) {
        auto* groupBox = new QGroupBox(title, this);
        auto* layout = new QVBoxLayout(groupBox);
        for (QWidget* control : std::initializer_list<QWidget*> {
                 group.display, group.left, group.right, group.top, group.bottom, group.toolBarBreak}) {
            if (control) {
                // Radio buttons exclude each other among siblings of the same parent. Moving them
                // into their own box is what makes five separate choices; left as children of the
                // dialog, all twenty would form a single one.
                control->setParent(groupBox);
                layout->addWidget(control);
            }
        }
        return groupBox;
    };
    // The tool bars' three boxes in one row, the two docks' in the next, each row as wide as its
    // own boxes: a grid's columns would line the docks' long titles up with the tool bars' and
    // make the dialog wider than a 1280-pixel screen at 150 % with a large font. Where the screen
    // has no room for three boxes side by side (a small screen at a large font), the boxes go two
    // to a row, and the dialog scrolls what its screen has no room for (utils::FitDialog).
    const QList<QGroupBox*> boxes = {box(tr("StandardToolBarGroupBoxTitle"), m_standard),
        box(tr("FormattingToolBarGroupBoxTitle"), m_formatting), box(tr("IconToolBarGroupBoxTitle"), m_icon),
        box(tr("UrlAttachmentsDockWidgetGroupBoxTitle"), m_urlAttachments),
        box(tr("RevisionHistoryDockWidgetGroupBoxTitle"), m_revisionHistory)};
    int widest = 0;
    for (QGroupBox* groupBox : boxes)
        widest = std::max(widest, groupBox->sizeHint().width());
    const QWidget* placed = parentWidget() ? parentWidget() : this;
    const int room = utils::RoomOnScreen(placed).width();
    // Three boxes fit if three times the widest box with its spacing stays within the room. With a
    // widest box of 300 and a spacing of 6 that is 918: a room of 1280 takes three, a room of 900
    // gets two. A room of 0 or less counts as enough.
    const bool threeFit
        = room <= 0 || 3 * (widest + style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing)) <= room;
    // The counts must add up to the five boxes, because next walks through the list without a
    // check.
    const QList<int> perRow = threeFit ? QList<int> {3, 2} : QList<int> {2, 2, 1};
    auto* layout = new QVBoxLayout;
    int next = 0;
    for (const int count : perRow) {
        auto* row = new QHBoxLayout;
        for (int i = 0; i < count; ++i)
            row->addWidget(boxes.at(next++));
        layout->addLayout(row);
    }
    layout->addWidget(m_notUsedLabel);
    layout->addWidget(m_buttonBox);
    return layout;
}

// An area that is none of the four is replaced by the fallback through one more call. The fallback
// itself must be one of the four, or the call would repeat without end.
void DocumentEditorOptionsDialog::checkArea(const Group& group, int area, int fallback)
{
    switch (area) {
    case Left:
        group.left->setChecked(true);
        break;
    case Right:
        group.right->setChecked(true);
        break;
    case Top:
        group.top->setChecked(true);
        break;
    case Bottom:
        group.bottom->setChecked(true);
        break;
    default:
        checkArea(group, fallback, fallback);
        break;
    }
}

int DocumentEditorOptionsDialog::checkedArea(const Group& group, int fallback)
{
    if (group.left->isChecked())
        return Left;
    if (group.right->isChecked())
        return Right;
    if (group.top->isChecked())
        return Top;
    if (group.bottom->isChecked())
        return Bottom;
    return fallback;
}

// The defaults in the three init methods are repeated in reset() and in
// DocumentEditorView::updateOptions; a change to one has to be made in all of them.
void DocumentEditorOptionsDialog::initDisplayOptions()
{
    m_standard.display->setChecked(readBool("StandardToolBarDisplay", true, &m_notUsed));
    m_formatting.display->setChecked(readBool("FormattingToolBarDisplay", true, &m_notUsed));
    m_icon.display->setChecked(readBool("IconToolBarDisplay", false, &m_notUsed));
    m_urlAttachments.display->setChecked(readBool("UrlAttachmentsDockWidgetDisplay", false, &m_notUsed));
}

void DocumentEditorOptionsDialog::initAreaOptions()
{
    checkArea(m_standard, readArea("StandardToolBarArea", Top, &m_notUsed), Top);
    checkArea(m_formatting, readArea("FormattingToolBarArea", Top, &m_notUsed), Top);
    checkArea(m_icon, readArea("IconToolBarArea", Top, &m_notUsed), Top);
    checkArea(m_urlAttachments, readArea("UrlAttachmentsDockWidgetArea", Bottom, &m_notUsed), Bottom);
    checkArea(m_revisionHistory, readArea("RevisionHistoryDockWidgetArea", Left, &m_notUsed), Left);
}

void DocumentEditorOptionsDialog::initBreakOptions()
{
    m_standard.toolBarBreak->setChecked(readBool("StandardToolBarBreak", false, &m_notUsed));
    m_formatting.toolBarBreak->setChecked(readBool("FormattingToolBarBreak", true, &m_notUsed));
    m_icon.toolBarBreak->setChecked(readBool("IconToolBarBreak", false, &m_notUsed));
}

void DocumentEditorOptionsDialog::tellNotUsed()
{
    // As the settings file holds them: shown as text, never as markup.
    m_notUsedLabel->setTextFormat(Qt::PlainText);
    m_notUsedLabel->setWordWrap(true);
    m_notUsedLabel->setText(storedsetting::tell(m_notUsed));
    m_notUsedLabel->setVisible(!m_notUsed.isEmpty());
}

// The three save methods write each option, changed or not. After a Save every key is therefore
// stored, and a value that was refused on opening has been replaced.
void DocumentEditorOptionsDialog::saveDisplayOptions()
{
    write("StandardToolBarDisplay", m_standard.display->isChecked());
    write("FormattingToolBarDisplay", m_formatting.display->isChecked());
    write("IconToolBarDisplay", m_icon.display->isChecked());
    write("UrlAttachmentsDockWidgetDisplay", m_urlAttachments.display->isChecked());
}

void DocumentEditorOptionsDialog::saveAreaOptions()
{
    write("StandardToolBarArea", checkedArea(m_standard, Top));
    write("FormattingToolBarArea", checkedArea(m_formatting, Top));
    write("IconToolBarArea", checkedArea(m_icon, Top));
    write("UrlAttachmentsDockWidgetArea", checkedArea(m_urlAttachments, Bottom));
    write("RevisionHistoryDockWidgetArea", checkedArea(m_revisionHistory, Bottom));
}

void DocumentEditorOptionsDialog::saveBreakOptions()
{
    write("StandardToolBarBreak", m_standard.toolBarBreak->isChecked());
    write("FormattingToolBarBreak", m_formatting.toolBarBreak->isChecked());
    write("IconToolBarBreak", m_icon.toolBarBreak->isChecked());
}

void DocumentEditorOptionsDialog::reset()
{
    m_standard.display->setChecked(true);
    m_formatting.display->setChecked(true);
    m_icon.display->setChecked(false);
    m_urlAttachments.display->setChecked(false);
    // Checking the default button unchecks its siblings in the same box, so only one button per
    // group is set.
    m_standard.top->setChecked(true);
    m_formatting.top->setChecked(true);
    m_icon.top->setChecked(true);
    m_urlAttachments.bottom->setChecked(true);
    m_revisionHistory.left->setChecked(true);
    m_standard.toolBarBreak->setChecked(false);
    m_formatting.toolBarBreak->setChecked(true);
    m_icon.toolBarBreak->setChecked(false);
}

// The settings are synced before accept() ends the dialog, because DocumentEditorView::options
// goes on from there and may ask the open editors to read the new values.
void DocumentEditorOptionsDialog::accepted()
{
    saveDisplayOptions();
    saveAreaOptions();
    saveBreakOptions();
    Settings::instance()->sync();
    accept();
}

void DocumentEditorOptionsDialog::rejected()
{
    reject();
}

void DocumentEditorOptionsDialog::clicked(QAbstractButton* button)
{
    if (button == m_buttonBox->button(QDialogButtonBox::Reset))
        reset();
}
