#pragma once

#include "searchdialog.h"

// The modal Find dialog of every reader and editor.
class FindDialog : public SearchDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindDialog)

public:
    FindDialog(QTextEdit& textEdit, QWidget* parent = nullptr);
    ~FindDialog() override;

protected slots:
    virtual void initializeLayout();
};
