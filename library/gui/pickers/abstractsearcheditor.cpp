/*
 * Keeps four fields in step around one mode number. A new subject index reaches subjectChanged(),
 * which sets the mode; the mode's enterMode signal then refills the predicate box from
 * m_comparisons, and commitData(this) follows. Until initializeSubjects() has filled
 * m_comparisons, no index counts as a subject and no predicates are offered. To load a criterion,
 * set the subject before the predicate, because a change of subject replaces the predicates.
 */
#include "abstractsearcheditor.h"

#include "searchpredicates_p.h"

#include "gui/linguist.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>

AbstractSearchEditor::AbstractSearchEditor(QWidget* parent)
    : QWidget(parent)
    , m_subjectComboBox(new QComboBox(this))
    , m_predicateComboBox(new QComboBox(this))
    , m_textLineEdit(new QLineEdit(this))
    , m_dateEdit(new QDateEdit(QDate::currentDate(), this))
    , m_mode(new Mode(this))
{
    m_subjectComboBox->setObjectName(QStringLiteral("subjectComboBox"));
    m_predicateComboBox->setObjectName(QStringLiteral("predicateComboBox"));
    m_textLineEdit->setObjectName(QStringLiteral("textLineEdit"));
    m_dateEdit->setObjectName(QStringLiteral("dateEdit"));
    initializeWindow();
}

AbstractSearchEditor::~AbstractSearchEditor() = default;

void AbstractSearchEditor::initializeWindow()
{
    m_subjectComboBox->setFrame(false);
    m_subjectComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_predicateComboBox->setFrame(false);
    m_predicateComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    // The field clamps to its maximum, so a later day given to setDate() becomes the day on which
    // the editor was created.
    m_dateEdit->setMaximumDate(QDate::currentDate());
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(Linguist::tr("QDateFormat"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_subjectComboBox, 0);
    layout->addWidget(m_predicateComboBox, 0);
    layout->addWidget(m_textLineEdit, 1);
    layout->addWidget(m_dateEdit, 1);

    connect(m_subjectComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &AbstractSearchEditor::subjectChanged);
    connect(m_predicateComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &AbstractSearchEditor::predicateChanged);
    connect(m_textLineEdit, &QLineEdit::editingFinished, this, &AbstractSearchEditor::textEditingFinished);
    connect(m_dateEdit, &QDateEdit::dateChanged, this, &AbstractSearchEditor::dateChanged);

    // The box is still empty here; the derived editor's first subject makes itself current.
    m_subjectComboBox->setCurrentIndex(0);
}

void AbstractSearchEditor::initializeSubjects(const QList<Comparison>& comparisons)
{
    // Stored before the first mode is entered, because enterMode() looks the predicates up here.
    m_comparisons = comparisons;
    for (int mode = 0; mode < comparisons.size(); ++mode) {
        // With {Text, Date}, mode 0 shows the text field and hides the date field, and mode 1 does
        // the reverse.
        const bool textShown = comparisons.at(mode) != Comparison::Date;
        registerProp(mode, Mode::Entering, m_textLineEdit, "visible", textShown);
        registerProp(mode, Mode::Entering, m_dateEdit, "visible", !textShown);
    }
    // Connected ahead of setMode(0), so that the first mode fills the predicate box too. A second
    // call of this method would connect enterMode() twice.
    connect(m_mode, &Mode::enterMode, this, &AbstractSearchEditor::enterMode);
    setMode(0);
}

bool AbstractSearchEditor::isSubject(int index) const
{
    return index >= 0 && index < m_comparisons.size();
}

QStringList AbstractSearchEditor::predicatesOf(int mode) const
{
    if (!isSubject(mode))
        return {};
    switch (m_comparisons.at(mode)) {
    case Comparison::Text:
        return searchpredicates::textComparisons();
    case Comparison::Contains:
        return searchpredicates::contains();
    case Comparison::Date:
        return searchpredicates::dateComparisons();
    }
    return {};
}

void AbstractSearchEditor::enterMode(int mode)
{
    const QStringList predicates = predicatesOf(mode);
    // Clearing and refilling move the box's index, so predicateChanged() sends commitData in
    // between, and a listener can then read -1 from getPredicate(). The earlier predicate is not
    // kept: the new list starts at its first entry.
    m_predicateComboBox->clear();
    m_predicateComboBox->addItems(predicates);
    m_predicateComboBox->setCurrentIndex(predicates.isEmpty() ? -1 : 0);
}

void AbstractSearchEditor::setSubject(int index)
{
    if (!isSubject(index)) {
        qWarning("%s::setSubject(%d): invalid index", metaObject()->className(), index);
        return;
    }
    // Choosing another index runs subjectChanged() through the box's signal; choosing the current
    // one again emits nothing and leaves the predicate alone.
    m_subjectComboBox->setCurrentIndex(index);
}

void AbstractSearchEditor::setPredicate(int index)
{
    const int subject = getSubject();
    if (!isSubject(subject)) {
        qWarning("%s::setPredicate(%d): invalid index", metaObject()->className(), index);
        return;
    }
    // QComboBox would take an index outside its range as -1 and lose the choice, so such an index
    // never gets there.
    if (index >= 0 && index < predicatesOf(subject).size())
        m_predicateComboBox->setCurrentIndex(index);
}

int AbstractSearchEditor::getSubject() const
{
    return m_subjectComboBox->currentIndex();
}

int AbstractSearchEditor::getPredicate() const
{
    return m_predicateComboBox->currentIndex();
}

QString AbstractSearchEditor::getText() const
{
    return m_textLineEdit->text().trimmed();
}

QDate AbstractSearchEditor::getDate() const
{
    return m_dateEdit->date();
}

void AbstractSearchEditor::setText(const QString& text)
{
    // Setting the text from code does not emit editingFinished, so unlike a changed subject,
    // predicate or date it sends no commitData.
    m_textLineEdit->setText(text.trimmed());
}

void AbstractSearchEditor::setDate(const QDate& date)
{
    if (!date.isValid()) {
        qWarning("AbstractSearchEditor::setDate(): invalid date");
        return;
    }
    m_dateEdit->setDate(date);
}

QSize AbstractSearchEditor::sizeHint() const
{
    // Room for 24 wide letters, the two boxes and 24 pixels more: with an X of 8 pixels and boxes
    // of 90 and 110, the width is 192 + 90 + 110 + 24 = 416.
    const int textWidth = QFontMetrics(font()).horizontalAdvance(QString(24, QLatin1Char('X')));
    return QSize(
        textWidth + m_subjectComboBox->sizeHint().width() + m_predicateComboBox->sizeHint().width() + 24,
        m_subjectComboBox->sizeHint().height());
}

Mode* AbstractSearchEditor::mode() const
{
    return m_mode;
}

int AbstractSearchEditor::getMode() const
{
    return m_mode->getMode();
}

std::string AbstractSearchEditor::getModeName(int mode) const
{
    return m_mode->getModeName(mode);
}

void AbstractSearchEditor::setMode(int mode)
{
    // Moves the mode alone and leaves the subject box where it is; setSubject() changes both
    // together.
    m_mode->setMode(mode);
}

int AbstractSearchEditor::registerMode(int parent, const std::string& name)
{
    return m_mode->registerMode(parent, name);
}

int AbstractSearchEditor::registerMode(const std::string& name, int parent)
{
    return m_mode->registerMode(name, parent);
}

void AbstractSearchEditor::registerProp(
    int mode, Mode::Condition condition, QObject* object, const std::string& property, const QVariant& value)
{
    m_mode->registerProp(mode, condition, object, property, value);
}

void AbstractSearchEditor::registerTran(int from, int to)
{
    m_mode->registerTran(from, to);
}

void AbstractSearchEditor::subjectChanged(int index)
{
    // The mode goes first, so that listeners of commitData find the predicates of the new subject.
    setMode(index);
    emit commitData(this);
}

void AbstractSearchEditor::predicateChanged(int)
{
    emit commitData(this);
}

void AbstractSearchEditor::textEditingFinished()
{
    // Comes on Return or when the field loses focus, not with each typed letter.
    emit commitData(this);
}

void AbstractSearchEditor::dateChanged(const QDate&)
{
    emit commitData(this);
}
