#pragma once

#include <QLabel>

// A label that can show a warning: its text then takes the palette's colour of a warning
// (palettecolours::negativeText) over the background it stands on, worked out again whenever the
// palette changes, and otherwise the palette's own text colour. The colour only underlines what
// the words say; the words must say it too.
class WarningLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WarningLabel)
    Q_PROPERTY(bool warning READ isWarning WRITE setWarning)

public:
    explicit WarningLabel(QWidget* parent = nullptr);
    ~WarningLabel() override;

    bool isWarning() const;
    void setWarning(bool warning);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColour();

    bool m_warning = false;
    bool m_applying = false;
};
