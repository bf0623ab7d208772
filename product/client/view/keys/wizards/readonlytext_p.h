#pragma once

#include "gui/window/accessibility.h"

#include <QScrollBar>
#include <QShowEvent>
#include <QString>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWizardPage>

namespace keywizards {

// A page's text that opens at its top. A text edit scrolls to keep its cursor in view when its
// text is set and again when it is shown; a page sets its text before it shows, when its view
// may still have the small size of a widget never shown, and the scroll that kept the cursor in
// that view would stay: the page would open with its first line under the top edge and the
// thumb off the top of the bar.
class ReadOnlyText : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;

protected:
    void showEvent(QShowEvent* event) override
    {
        QTextEdit::showEvent(event);
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    }
};

// Fills a key wizard's page with one text view that shows what the page says, under the name
// given: it is read-only and can be neither selected nor copied; Tab reaches it.
inline QTextEdit* addReadOnlyText(QWizardPage* page, const QString& name)
{
    auto* textEdit = new ReadOnlyText(page);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    accessibility::reachReadOnlyText(textEdit, name);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(textEdit);
    return textEdit;
}

} // namespace keywizards
