#pragma once

#include "textpairform_p.h"

#include <QDialog>

// Asks for the name and the description of a new folder. The dialog checks nothing: the
// caller reads the trimmed texts after an accepted run and decides what to do with them.
class CreateFolderDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateFolderDialog)

public:
    explicit CreateFolderDialog(QWidget* parent);
    ~CreateFolderDialog() override;

    QString getFolderName() const;
    QString getFolderDescription() const;

private:
    TextPairForm m_form;
};
