#pragma once

#include "gui/itemicons.h"

#include <QPixmap>
#include <QWizard>
#include <QWizardPage>

// The base of the first pages of the create-key wizards, which say what the wizard does: a title, a
// subtitle and a picture, no widgets and no fields.
class CreateKeyIntroductionWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateKeyIntroductionWizardPage)

public:
    ~CreateKeyIntroductionWizardPage() override = default;

protected:
    // Title and subtitle are the concrete page's own texts; the watermark is a picture under
    // :icons/256x256/.
    CreateKeyIntroductionWizardPage(
        QWidget* parent, const QString& title, const QString& subTitle, const char* watermark)
        : QWizardPage(parent)
    {
        setTitle(title);
        setSubTitle(subTitle);
        setPixmap(
            QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":icons/256x256/") + QLatin1String(watermark)));
        setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/key_add.png")));
    }
};
