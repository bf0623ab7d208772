#pragma once

#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// The body of the small dialogs that ask for two texts (a name or a URL, and a description): each
// line edit beside its label, a raised line below them, and Ok on the left and Cancel on the right
// of the row under it. The dialogs differ only in their texts and in what they check, so each
// keeps its own translated texts and getters and builds its controls here.
struct TextPairForm
{
    struct Texts
    {
        QString windowTitle;
        QString windowIcon; // resource path
        QString firstLabel;
        QString secondLabel;
        QString firstObjectName; // the name scripts and tests find the first line edit by
    };

    // Creates the controls as children of the dialog in member order, names them, makes each line
    // edit its label's buddy, lays them out as the dialog's layout and lets Ok accept and Cancel
    // reject. It also sets the dialog's caption, icon and minimum width of 400 pixels.
    TextPairForm(QDialog* dialog, const Texts& texts);

    QLabel* firstLabel;
    QLabel* secondLabel;
    QLineEdit* firstLineEdit;
    QLineEdit* secondLineEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;
};
