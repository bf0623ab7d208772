#pragma once

#include <QDialog>

class QDialogButtonBox;
class AbstractSelectionWidget;

// A picker as a dialog: the picker, created with the dialog as its parent, above a raised line and
// Ok, Cancel and Reset. Ok accepts, Cancel rejects, Reset starts the picker over (its init()).
// What Ok follows is the dialog's own. Implemented in abstractselectionwidget.cpp.
class AbstractSelectionDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractSelectionDialog)

public:
    ~AbstractSelectionDialog() override;

public slots:
    void init();
    // Closes the dialog: what the picker's listings still on their way bring is dropped. Accepted
    // while the picker moves rows, it closes once they are moved; any other result closes it at
    // once and drops the rows not moved yet.
    void done(int result) override;

protected:
    using NewPicker = AbstractSelectionWidget* (*)(QWidget* parent);

    AbstractSelectionDialog(
        NewPicker newPicker, const QString& windowTitle, const QString& windowIcon, QWidget* parent);

    AbstractSelectionWidget* picker() const { return m_picker; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

private:
    AbstractSelectionWidget* const m_picker;
    QDialogButtonBox* const m_buttonBox;
    // Ok was pressed while rows were moving: the dialog is accepted once they are moved.
    bool m_acceptWhenMoved = false;
};
