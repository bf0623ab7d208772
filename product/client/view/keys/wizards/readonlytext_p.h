#pragma once

#include <QString>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWizardPage>

namespace keywizards {

// Fills a key wizard's page with one text view that shows what the page says: it is read-only,
// takes no focus and can be neither selected nor copied.
inline QTextEdit* addReadOnlyText(QWizardPage* page)
{
    auto* textEdit = new QTextEdit(page);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setReadOnly(true);
    textEdit->setFocusPolicy(Qt::NoFocus);
    textEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(textEdit);
    return textEdit;
}

} // namespace keywizards
