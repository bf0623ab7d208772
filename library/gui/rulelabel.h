#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One rule the user must meet (a password's length, a kind of character), shown as text in the
// palette's text colour with a mark before it that tells whether what he typed meets it: a tick
// once met, an empty circle until then. The mark says it in words to a screen reader. It is never
// a control the user could change, so nothing of it is drawn disabled: a rule must be read.
class RuleLabel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RuleLabel)
    Q_PROPERTY(bool met READ isMet WRITE setMet NOTIFY metChanged)

public:
    explicit RuleLabel(const QString& text, QWidget* parent = nullptr);
    ~RuleLabel() override;

    // The rule as it stands, shown as plain text ('&' included).
    QString text() const;
    void setText(const QString& text);

    bool isMet() const;
    void setMet(bool met);

signals:
    void metChanged(bool met);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showMark();

    QLabel* m_mark;
    QLabel* m_text;
    bool m_met = false;
};
