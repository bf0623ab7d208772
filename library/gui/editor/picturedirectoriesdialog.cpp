/*
 * Lets the user add, edit and remove folder names in a list widget whose rows are the dialog's
 * only working copy. The opener fills them with listStored(), runs the dialog and reads them back
 * with listedDirectories(). The slots change the rows at once and Cancel does not undo that, so
 * the rows are worth reading only after the dialog was accepted. The home folder's row is told
 * from the others by comparing its text with m_home.
 */
#include "picturedirectoriesdialog.h"

#include "gui/linguist.h"
#include "gui/settings.h"
#include "gui/window/modalrun.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

PictureDirectoriesDialog::PictureDirectoriesDialog(QWidget* parent)
    : QDialog(parent)
    , m_directoryListWidget(new QListWidget(this))
    , m_addPushButton(new QPushButton(tr("Add"), this))
    , m_editPushButton(new QPushButton(tr("Edit"), this))
    , m_removePushButton(new QPushButton(tr("Remove"), this))
    , m_okPushButton(new QPushButton(Linguist::tr("Ok"), this))
    , m_cancelPushButton(new QPushButton(Linguist::tr("Cancel"), this))
    , m_notUsedLabel(new QLabel(this))
{
    setWindowTitle(tr("PictureDirectoriesDialogTitle"));
    m_directoryListWidget->setObjectName(QStringLiteral("directoryListWidget"));
    m_directoryListWidget->setAccessibleName(tr("DirectoriesName"));
    m_directoryListWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_addPushButton->setObjectName(QStringLiteral("addPushButton"));
    m_editPushButton->setObjectName(QStringLiteral("editPushButton"));
    m_removePushButton->setObjectName(QStringLiteral("removePushButton"));
    m_okPushButton->setObjectName(QStringLiteral("okPushButton"));
    m_cancelPushButton->setObjectName(QStringLiteral("cancelPushButton"));

    auto* buttonLayout = new QVBoxLayout;
    buttonLayout->addWidget(m_addPushButton);
    buttonLayout->addWidget(m_editPushButton);
    buttonLayout->addWidget(m_removePushButton);
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_okPushButton);
    buttonLayout->addWidget(m_cancelPushButton);

    m_notUsedLabel->setObjectName(QStringLiteral("storedSettingsNotUsedLabel"));
    // The message quotes stored entries, so it is shown as plain text: a "<" in one of them is not
    // taken for markup.
    m_notUsedLabel->setTextFormat(Qt::PlainText);
    m_notUsedLabel->setWordWrap(true);
    // Hidden until listStored() has something to tell; a hidden widget takes no room in the
    // layout.
    m_notUsedLabel->setVisible(false);

    auto* listLayout = new QVBoxLayout;
    listLayout->addWidget(m_directoryListWidget);
    listLayout->addWidget(m_notUsedLabel);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listLayout);
    layout->addLayout(buttonLayout);

    connect(m_addPushButton, &QPushButton::clicked, this, &PictureDirectoriesDialog::addDirectory);
    connect(m_editPushButton, &QPushButton::clicked, this, &PictureDirectoriesDialog::editDirectory);
    connect(m_removePushButton, &QPushButton::clicked, this, &PictureDirectoriesDialog::removeDirectory);
    connect(m_okPushButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelPushButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_directoryListWidget, &QListWidget::itemSelectionChanged, this,
        &PictureDirectoriesDialog::updateButtons);
    // Nothing is selected yet, so this disables Edit and Remove at the start; from then on the
    // selection signal keeps them in step.
    updateButtons();
}

PictureDirectoriesDialog::~PictureDirectoriesDialog() = default;

QListWidget* PictureDirectoriesDialog::getDirectoryListWidget() const
{
    return m_directoryListWidget;
}

// Appends to the rows without clearing them, so it is meant for one call on a fresh dialog.
void PictureDirectoriesDialog::listStored(Settings& settings)
{
    // Kept for listedDirectories(), which needs it to leave the home row out. An empty path gives
    // no row.
    m_home = settings.getHomePictureDirectory();
    if (!m_home.isEmpty()) {
        // Shown first, but it can be neither selected, edited nor removed.
        auto* item = new QListWidgetItem(m_home, m_directoryListWidget);
        item->setFlags(Qt::NoItemFlags);
    }
    // The call in the loop's header fills this list. It runs once, before the first row is added,
    // so the list is complete when the label is set below.
    QList<storedsetting::Refusal> notUsed;
    for (const QString& directory : settings.getPictureDirectories(&notUsed))
        m_directoryListWidget->addItem(directory);
    m_notUsedLabel->setText(storedsetting::tell(notUsed));
    m_notUsedLabel->setVisible(!notUsed.isEmpty());
}

// The home row is recognised by its text, not by its place, so any row with exactly that text is
// left out. With m_home "/home/p" and the rows "/home/p", "/a", "/b" the result is "/a", "/b", in
// the order shown.
QList<QString> PictureDirectoriesDialog::listedDirectories() const
{
    QList<QString> directories;
    for (int row = 0; row < m_directoryListWidget->count(); ++row) {
        const QString text = m_directoryListWidget->item(row)->text();
        if (text != m_home)
            directories.append(text);
    }
    return directories;
}

// Single selection mode leaves at most one item selected, so the test for one means that there is
// an item to work on.
void PictureDirectoriesDialog::updateButtons()
{
    // The home folder's entry can be neither selected, edited nor removed.
    const bool selected = m_directoryListWidget->selectedItems().size() == 1;
    m_editPushButton->setEnabled(selected);
    m_removePushButton->setEnabled(selected);
}

void PictureDirectoriesDialog::addDirectory()
{
    QFileDialog dialog(this, tr("SelectPictureDirectory"), QStringLiteral("."));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const QStringList selected = dialog.selectedFiles();
    // The home folder's row counts as listed too, so choosing that folder again adds nothing.
    if (selected.size() != 1 || contains(selected.first()))
        return;
    m_directoryListWidget->addItem(selected.first());
}

void PictureDirectoriesDialog::editDirectory()
{
    const QList<QListWidgetItem*> selected = m_directoryListWidget->selectedItems();
    if (selected.size() != 1)
        return;
    QListWidgetItem* const item = selected.first();
    // Kept to tell an unchanged text from a new one after the input dialog closes.
    const QString oldText = item->text();

    QInputDialog dialog(this);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(tr("EditDirectoryDialogTitle"));
    dialog.setLabelText(tr("EditDirectoryDialogLabel"));
    dialog.setTextValue(oldText);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const QString newText = dialog.textValue();
    // An unchanged text has to leave here: contains() below would find the edited entry itself,
    // take it for a duplicate and delete it.
    if (newText.isEmpty() || newText == oldText)
        return;

    // Editing "/b" to "/a" while "/a" is listed leaves just "/a". This comes before the folder
    // test, so a listed name is not looked up on disk.
    if (contains(newText)) {
        // Another entry already names that folder: it stays where it is and the edited entry,
        // which would duplicate it, goes.
        delete m_directoryListWidget->takeItem(m_directoryListWidget->row(item));
        return;
    }
    // The text is kept as typed. A relative path is tested against the current directory of the
    // process.
    if (QFileInfo(newText).isDir()) {
        item->setText(newText);
        return;
    }
    // The name is no existing folder: the entry keeps its old text and the user is told which name
    // was refused.
    QMessageBox box(QMessageBox::Warning, tr("DirectoryDoesNotExistDialogTitle"), tr("DirectoryDoesNotExist"),
        QMessageBox::Ok, this);
    box.setInformativeText(newText);
    modal::exec(box);
}

void PictureDirectoriesDialog::removeDirectory()
{
    const QList<QListWidgetItem*> selected = m_directoryListWidget->selectedItems();
    if (selected.size() != 1)
        return;
    // takeItem() removes the row and hands the item over to the caller, who has to delete it.
    delete m_directoryListWidget->takeItem(m_directoryListWidget->row(selected.first()));
}

// Compares the texts exactly, over all rows including the home folder's, so "/a" and "/a/" count
// as two different entries.
bool PictureDirectoriesDialog::contains(const QString& directory) const
{
    for (int row = 0; row < m_directoryListWidget->count(); ++row) {
        if (m_directoryListWidget->item(row)->text() == directory)
            return true;
    }
    return false;
}
