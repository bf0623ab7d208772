/*
 * Lets the user choose what the browser's root lists and keeps that choice in the settings.
 * GetActivationMode reads and checks the stored value, both for the tab, which checks a button by
 * it, and for the dialog, which tells below the tabs what was refused. On OK, saveValues takes the
 * checked choice from the tab, writes it and closes the dialog.
 */
#include "messagebrowseroptionsdialog.h"

#include "messagebrowseroptionsdialoggeneraltab.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/settings.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shared by the read and the write: a changed key would leave a choice stored under the old one
// unread.
const char* const ActivationModeKey = "MessageBrowser/Options/ActivationMode";

} // namespace

MessageBrowserOptionsDialog::MessageBrowserOptionsDialog(QWidget* parent)
    : QDialog(parent)
    , m_tabWidget(new QTabWidget(this))
    , m_buttonBox(new QDialogButtonBox(this))
    , m_generalTab(new MessageBrowserOptionsDialogGeneralTab(this))
    , m_notUsedLabel(new QLabel(this))
    , m_okButton(new QPushButton(Linguist::tr("Ok")))
    , m_cancelButton(new QPushButton(Linguist::tr("Cancel")))
{
    setMinimumWidth(640);
    setMinimumHeight(240);
    setWindowTitle(tr("MessageBrowserOptionsDialogWindowTitle"));
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/window_gear.png")));
    m_tabWidget->addTab(m_generalTab, Linguist::tr("GeneralTab"));
    // The focus goes to the tab bar and the page: the frame around them is no stop of its own.
    m_tabWidget->setFocusPolicy(Qt::NoFocus);
    m_okButton->setObjectName(QStringLiteral("Ok"));
    m_cancelButton->setObjectName(QStringLiteral("Cancel"));
    m_buttonBox->addButton(m_okButton, QDialogButtonBox::AcceptRole);
    m_buttonBox->addButton(m_cancelButton, QDialogButtonBox::RejectRole);
    // The stored value as the settings file holds it: shown as text, never as markup.
    QList<storedsetting::Refusal> notUsed;
    // The tab has already read the value for its buttons, but without a list. This second read is
    // made for the refusal alone, so its result is dropped.
    GetActivationMode(&notUsed);
    m_notUsedLabel->setObjectName(QStringLiteral("storedSettingsNotUsedLabel"));
    m_notUsedLabel->setTextFormat(Qt::PlainText);
    m_notUsedLabel->setWordWrap(true);
    m_notUsedLabel->setText(storedsetting::tell(notUsed));
    m_notUsedLabel->setVisible(!notUsed.isEmpty());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabWidget);
    layout->addWidget(m_notUsedLabel);
    layout->addWidget(m_buttonBox);
    // OK goes to saveValues and not straight to accept, which would close the dialog with nothing
    // stored.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &MessageBrowserOptionsDialog::saveValues);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

MessageBrowserOptionsDialog::~MessageBrowserOptionsDialog() = default;

int MessageBrowserOptionsDialog::GetActivationMode(QList<storedsetting::Refusal>* refused)
{
    // The default and the accepted range come from the enum, 0 to 1: a stored 1 is returned as it
    // is, a stored 7 gives 0 and a refusal. A new mode must extend the upper bound here, or it is
    // refused when read back.
    const storedsetting::Reading<int> mode = storedsetting::read<int>(Settings(),
        {QLatin1String(ActivationModeKey), Linguist::tr("StoredActivationMode"),
            Linguist::tr("StoredActivationModeReason")},
        ShowAllMessages, storedsetting::integer(ShowAllMessages, ShowMessagesNotAssignedToFolders));
    if (mode.refused && refused)
        refused->append(*mode.refused);
    return mode.value;
}

void MessageBrowserOptionsDialog::saveValues()
{
    // Written before accept, so that whoever waits for the dialog to be accepted already reads the
    // new choice.
    Settings().setValue(QLatin1String(ActivationModeKey), m_generalTab->getActivationMode());
    accept();
}
