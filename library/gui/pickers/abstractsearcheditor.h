#pragma once

#include "gui/window/mode.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <string>

class QComboBox;
class QDateEdit;
class QLineEdit;

// Edits one search criterion in place: a subject box, a predicate box, a text field and a date
// field side by side. The chosen subject is the editor's mode (subject index and mode number are
// equal); the mode shows the text or the date field and fills the predicate box with the
// predicates that suit the subject. Every change is reported with commitData(this), so that a
// delegate can copy the whole criterion into its model.
class AbstractSearchEditor : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractSearchEditor)

public:
    explicit AbstractSearchEditor(QWidget* parent = nullptr);
    ~AbstractSearchEditor() override;

    // An index outside the editor's subjects is refused with a warning that names the editor.
    virtual void setSubject(int index);
    // The current subject index, -1 while the subject box is empty.
    virtual int getSubject() const;
    // An index outside the current subject's predicates is ignored in silence; with no subject
    // at all it is refused with a warning that names the editor.
    virtual void setPredicate(int index);
    // The current predicate index, -1 while the predicate box is empty.
    virtual int getPredicate() const;
    // The text field's text, trimmed at both ends.
    virtual QString getText() const;
    virtual QDate getDate() const;
    // Stores the text trimmed at both ends.
    virtual void setText(const QString& text);
    // An invalid date is refused with a warning and the field keeps its date.
    virtual void setDate(const QDate& date);

    QSize sizeHint() const override;

    Mode* mode() const;
    int getMode() const;
    std::string getModeName(int mode) const;
    void setMode(int mode);
    int registerMode(int parent, const std::string& name);
    int registerMode(const std::string& name, int parent);
    void registerProp(int mode, Mode::Condition condition, QObject* object, const std::string& property,
        const QVariant& value);
    void registerTran(int from, int to);

signals:
    void commitData(QWidget* editor);

public slots:
    virtual void subjectChanged(int index);
    virtual void predicateChanged(int index);
    virtual void textEditingFinished();
    virtual void dateChanged(const QDate& date);
    // Offers the predicates of the mode's subject; none for a number that is no subject.
    void enterMode(int mode);

protected:
    // How a subject's value is compared: it decides the value field shown and the predicates
    // offered. The editors differ only in their subjects and in how each is compared.
    enum class Comparison { Text, Contains, Date };

    // Lays out and connects the four fields. Runs inside the base constructor, so it is always
    // this class's version.
    virtual void initializeWindow();
    // Registers the visibility of the value fields per mode and enters the first mode.
    virtual void initializeMode() = 0;

    // Shared by the derived editors' initializeMode: takes how each subject is compared, the
    // modes being numbered from 0 in subject order; registers for every mode whether it shows
    // the text field (and hides the date field) or the other way round, lets entering a mode
    // offer its subject's predicates, and enters the first mode.
    void initializeSubjects(const QList<Comparison>& comparisons);

    QComboBox* m_subjectComboBox;
    QComboBox* m_predicateComboBox;
    QLineEdit* m_textLineEdit;
    QDateEdit* m_dateEdit;
    Mode* m_mode;

private:
    QStringList predicatesOf(int mode) const;
    bool isSubject(int index) const;

    QList<Comparison> m_comparisons; // by subject index
};
