/*
 * Shows a document's URLs and turns clicks and drops into signals, leaving the requests to whoever
 * receives them. The slots without parameters read the selection or a dialog, then emit the
 * signals: loadUrl, editUrl and removeUrl for listed URLs, newUrl for a typed or dropped one. The
 * addUrl signal runs the other way, as emitting it puts a URL into the list. An item's text is the
 * URL and its Qt::StatusTipRole data the description, so a Url is rebuilt from its item whenever
 * one is needed.
 */
#include "urldockwidget.h"

#include "addurldialog.h"
#include "urllistwidget.h"

#include "gui/itemicons.h"
#include "gui/window/modalrun.h"
#include "gui/window/accessibility.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMimeData>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Compared with QString::size, which counts UTF-16 code units: a character outside the basic
// plane, such as an emoji, takes two.
constexpr int MaximumDescriptionLength = 255;

QToolButton* makeButton(QWidget* parent, const char* objectName, const char* iconName)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setIcon(itemicons::icon(QStringLiteral(":icons/32x32/") + QLatin1String(iconName)));
    return button;
}

// Every URL of the drag is secure; false for a drag without URLs.
bool allSecure(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return false;
    for (const QUrl& url : data->urls()) {
        // One URL that is not secure spoils the whole drag: with two https and one http, the
        // answer is false.
        if (!Url(url).isSecure())
            return false;
    }
    return true;
}

} // namespace

UrlDockWidget::UrlDockWidget(QWidget* parent)
    : QDockWidget(parent)
    , m_urlListWidget(new UrlListWidget(this))
    , m_descriptionLabel(new QLabel(QStringLiteral(" "), this))
    , m_loadButton(makeButton(this, "loadButton", "compass.png"))
    , m_addButton(makeButton(this, "addButton", "document_attachment_add.png"))
    , m_editButton(makeButton(this, "editButton", "document_attachment_edit.png"))
    , m_removeButton(makeButton(this, "removeButton", "document_attachment_delete.png"))
    , m_closeButton(makeButton(this, "closeButton", "close.png"))
{
    m_urlListWidget->setObjectName(QStringLiteral("urlListWidget"));
    m_urlListWidget->setAccessibleName(tr("UrlListName"));
    // The buttons show only their icons.
    const std::pair<QToolButton*, const char*> names[] = {{m_loadButton, QT_TR_NOOP("LoadUrlButton")},
        {m_addButton, QT_TR_NOOP("AddUrlButton")}, {m_editButton, QT_TR_NOOP("EditUrlButton")},
        {m_removeButton, QT_TR_NOOP("RemoveUrlButton")}, {m_closeButton, QT_TR_NOOP("CloseUrlsButton")}};
    // The table holds untranslated keys, which QT_TR_NOOP marks for the translation tools; tr
    // looks each one up only here, at run time.
    for (const auto& [button, name] : names)
        accessibility::nameIconButton(button, tr(name));
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    m_descriptionLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A description is the owner's text, shown to every key holder as typed, never as markup.
    m_descriptionLabel->setTextFormat(Qt::PlainText);

    // A dock shows a single widget, so the controls, created as children of the dock, move under
    // this one before setWidget.
    auto* widget = new QWidget(this);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(m_urlListWidget);
    listColumn->addWidget(m_descriptionLabel);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addStretch();
    // With the stretch added before the loop, five buttons stand between six equal stretches and
    // spread evenly over the height.
    for (QToolButton* button : {m_loadButton, m_addButton, m_editButton, m_removeButton, m_closeButton}) {
        button->setParent(widget);
        buttonColumn->addWidget(button);
        buttonColumn->addStretch();
    }
    m_urlListWidget->setParent(widget);
    m_descriptionLabel->setParent(widget);
    auto* layout = new QHBoxLayout(widget);
    layout->addLayout(listColumn);
    layout->addLayout(buttonColumn);
    setWidget(widget);
    // The list refuses drops, so a drag over it reaches the dock's own handlers, where the URLs
    // are checked.
    setAcceptDrops(true);
    // Nothing is selected yet, so load starts disabled; itemSelectionChanged keeps it current from
    // here on.
    updateLoadButton();

    // Signals and slots share names, so qOverload picks by parameters: addUrl with a Url is the
    // signal that fills the list, addUrl without one the slot that opens the dialog.
    connect(this, qOverload<const Url&>(&UrlDockWidget::addUrl), m_urlListWidget, &UrlListWidget::addUrl);
    connect(m_urlListWidget, &QListWidget::itemClicked, this, &UrlDockWidget::urlClicked);
    connect(m_urlListWidget, &QListWidget::itemSelectionChanged, this, &UrlDockWidget::updateLoadButton);
    connect(m_loadButton, &QToolButton::clicked, this, qOverload<>(&UrlDockWidget::loadUrl));
    connect(m_addButton, &QToolButton::clicked, this, qOverload<>(&UrlDockWidget::addUrl));
    connect(m_editButton, &QToolButton::clicked, this, qOverload<>(&UrlDockWidget::editUrl));
    connect(m_removeButton, &QToolButton::clicked, this, qOverload<>(&UrlDockWidget::removeUrl));
    connect(m_closeButton, &QToolButton::clicked, this, &QWidget::close);
}

UrlDockWidget::~UrlDockWidget() = default;

// Load depends on the selection alone, so read-only does not change it. Close is switched here;
// add, edit and remove keep whatever state setButtonEnabled gave them.
void UrlDockWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    updateLoadButton();
    m_closeButton->setEnabled(!readOnly);
}

void UrlDockWidget::updateLoadButton()
{
    // Load opens the selected pages: with none selected it has nothing to open.
    m_loadButton->setEnabled(!m_urlListWidget->selectedItems().isEmpty());
}

// Null for AllButtons as well as for a value outside the enumeration, since neither names a single
// button. The two setters handle AllButtons first and warn on null.
QToolButton* UrlDockWidget::button(Buttons which) const
{
    switch (which) {
    case LoadButton:
        return m_loadButton;
    case AddButton:
        return m_addButton;
    case EditButton:
        return m_editButton;
    case RemoveButton:
        return m_removeButton;
    case CloseButton:
        return m_closeButton;
    default:
        return nullptr;
    }
}

// For load the state lasts only until the next selection change or setReadOnly, when
// updateLoadButton sets it from the selection again.
void UrlDockWidget::setButtonEnabled(Buttons which, bool enabled)
{
    if (which == AllButtons) {
        for (QToolButton* each : {m_loadButton, m_addButton, m_editButton, m_removeButton, m_closeButton})
            each->setEnabled(enabled);
    } else if (QToolButton* one = button(which)) {
        one->setEnabled(enabled);
    } else {
        qWarning("UrlDockWidget::setButtonEnabled: bad button");
    }
}

// Visibility is independent of the enabled state: a hidden button stays hidden when the selection
// or read-only changes.
void UrlDockWidget::setButtonVisible(Buttons which, bool visible)
{
    if (which == AllButtons) {
        for (QToolButton* each : {m_loadButton, m_addButton, m_editButton, m_removeButton, m_closeButton})
            each->setVisible(visible);
    } else if (QToolButton* one = button(which)) {
        one->setVisible(visible);
    } else {
        qWarning("UrlDockWidget::setButtonVisible: bad button");
    }
}

void UrlDockWidget::loadUrl()
{
    // One signal for each selected item. The Url carries the item's text alone, with no
    // description and the null document id.
    for (QListWidgetItem* item : m_urlListWidget->selectedItems())
        emit loadUrl(Url(item->text()));
}

void UrlDockWidget::addUrl()
{
    AddUrlDialog dialog(this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    Url url(dialog.getUrl());
    // Acceptance of the dialog is not enough: a URL that is empty, invalid or not https ends here
    // without a signal.
    if (!url.isSecure())
        return;
    url.setDescription(dialog.getUrlDescription());
    // The list is left alone: the new URL appears in it only when the addUrl signal is emitted.
    emit newUrl(url);
}

void UrlDockWidget::editUrl()
{
    // Each selected URL gets a dialog of its own; cancelling one, or entering an unusable
    // description, moves on to the next.
    for (QListWidgetItem* item : m_urlListWidget->selectedItems()) {
        Url url(item->text());
        url.setDescription(item->data(Qt::StatusTipRole).toString());
        QInputDialog dialog(this);
        dialog.setInputMode(QInputDialog::TextInput);
        // Both arguments go in with one call, so a percent sequence in one of them is not taken
        // for a place marker.
        const QString title = QStringLiteral("%1 [%2]").arg(tr("EditUrlDescription"), url.toString());
        dialog.setWindowTitle(title);
        dialog.setLabelText(tr("UrlDescription"));
        dialog.setTextValue(url.getDescription());
        // Makes the dialog wide enough to show the URL in its title: a title 300 pixels wide gives
        // a dialog of 500. The height is kept.
        dialog.resize(QFontMetrics(dialog.font()).horizontalAdvance(title) + 200, dialog.height());
        if (modal::exec(dialog) != QDialog::Accepted)
            continue;
        const QString description = dialog.textValue();
        // A description of 255 units passes, one of 256 does not. Since empty text is refused too,
        // this dialog cannot clear a description.
        if (description.isEmpty() || description.size() > MaximumDescriptionLength)
            continue;
        Url edited(item->text());
        edited.setDescription(description);
        // The item keeps its old description until describeUrl is called, so a refused edit leaves
        // nothing to undo.
        emit editUrl(edited);
    }
}

// Updates the item and the label together, whichever item is selected; a null item changes
// neither.
void UrlDockWidget::describeUrl(QListWidgetItem* item, const QString& description)
{
    if (!item)
        return;
    item->setData(Qt::StatusTipRole, description);
    m_descriptionLabel->setText(description);
}

void UrlDockWidget::removeUrl()
{
    // A removal the server accepted takes the item out of the list, so each item is looked up
    // again before it is passed on.
    QStringList texts;
    for (const QListWidgetItem* item : m_urlListWidget->selectedItems())
        texts << item->text();
    for (const QString& text : texts) {
        const QList<QListWidgetItem*> found
            = m_urlListWidget->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // UrlListWidget::addUrl lists each text once, so the first match is the only one; no match
        // means that the item has left the list meanwhile.
        if (!found.isEmpty())
            emit removeUrl(found.first());
    }
}

void UrlDockWidget::urlClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString description = item->data(Qt::StatusTipRole).toString();
    if (!description.isEmpty())
        m_descriptionLabel->setText(description);
}

void UrlDockWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (allSecure(event->mimeData())) {
        // Copy replaces whatever action the source proposed, since after a move the source may
        // delete its original.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Repeats the test and the action of the entry, so the answer stays the same while the pointer
// moves over the dock.
void UrlDockWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (allSecure(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void UrlDockWidget::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls()) {
        event->ignore();
        return;
    }
    // Here each URL is tested by itself, and one that is not secure is passed over without
    // stopping the others.
    for (const QUrl& dropped : data->urls()) {
        const Url url(dropped);
        if (!url.isSecure())
            continue;
        // A dropped URL has no description yet; editUrl can add one once it is listed.
        emit newUrl(url);
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
