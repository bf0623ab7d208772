#pragma once

#include <QDialog>

class QDialogButtonBox;
class SelectionWidgetBase;

// A picker as a dialog: the picker, created with the dialog as its parent, above a raised line and
// Ok, Cancel and Reset. Ok accepts, Cancel rejects, Reset starts the picker over (its init()).
// What Ok follows is the dialog's own.
class SelectionDialogBase : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectionDialogBase)

public:
    ~SelectionDialogBase() override;

public slots:
    void init();

protected:
    using NewPicker = SelectionWidgetBase* (*)(QWidget* parent);

    SelectionDialogBase(
        NewPicker newPicker, const QString& windowTitle, const QString& windowIcon, QWidget* parent);

    SelectionWidgetBase* picker() const { return m_picker; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

private:
    SelectionWidgetBase* const m_picker;
    QDialogButtonBox* const m_buttonBox;
};
