#pragma once

#include "textpairform_p.h"

#include <QDialog>

// Asks for a new web-page URL and its description; OK is enabled only for a secure URL.
class AddUrlDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddUrlDialog)

public:
    explicit AddUrlDialog(QWidget* parent);
    ~AddUrlDialog() override;

    QString getUrl() const;
    QString getUrlDescription() const;

public slots:
    void urlEdited(const QString& text);

private:
    TextPairForm m_form;
};
