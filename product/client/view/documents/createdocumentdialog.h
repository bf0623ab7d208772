#pragma once

#include "textpairform_p.h"

#include <QDialog>

// Asks for the name and the description of a new document. The dialog checks nothing: the
// caller reads the trimmed texts after an accepted run and decides what to do with them.
class CreateDocumentDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateDocumentDialog)

public:
    explicit CreateDocumentDialog(QWidget* parent);
    ~CreateDocumentDialog() override;

    QString getDocumentName() const;
    QString getDocumentDescription() const;

private:
    TextPairForm m_form;
};
