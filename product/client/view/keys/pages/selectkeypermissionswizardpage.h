#pragma once

#include "gui/itemicons.h"

#include <QCheckBox>
#include <QPixmap>
#include <QString>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

#include <initializer_list>

// The base of the create-key wizards' pages of the permissions a new key grants: one check box per
// permission, in one column, each registered as a wizard field named after its permission. Choices
// survive going back unless the concrete page says otherwise.
class SelectKeyPermissionsWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectKeyPermissionsWizardPage)

public:
    ~SelectKeyPermissionsWizardPage() override = default;

    void cleanupPage() override { }

protected:
    // One check box: its text, its field (also its object name) and whether it starts checked.
    struct Permission
    {
        QString text;
        const char* field;
        bool checked;
    };

    // Title and subtitle are the concrete page's own texts.
    SelectKeyPermissionsWizardPage(QWidget* parent, const QString& title, const QString& subTitle,
        std::initializer_list<Permission> permissions)
        : QWizardPage(parent)
    {
        setTitle(title);
        setSubTitle(subTitle);
        setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/checkbox.png")));
        auto* layout = new QVBoxLayout(this);
        for (const Permission& permission : permissions) {
            auto* box = new QCheckBox(permission.text, this);
            box->setObjectName(QLatin1String(permission.field));
            box->setChecked(permission.checked);
            registerField(QLatin1String(permission.field), box);
            layout->addWidget(box);
        }
    }

    QCheckBox* checkBox(const char* field) const
    {
        return findChild<QCheckBox*>(QLatin1String(field), Qt::FindDirectChildrenOnly);
    }
};
