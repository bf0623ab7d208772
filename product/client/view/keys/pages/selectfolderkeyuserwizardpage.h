#pragma once

#include <QList>
#include <QWizardPage>

class CreateFolderKeyWizard;
class QListWidgetItem;
class SelectUsersWidget;

// The folder-key wizard's page on which the owner chooses the users who will each receive a
// copy of the new key, in the embedded user picker. Users who already hold a key to the
// folder are never offered; the page is complete while at least one user is chosen.
class SelectFolderKeyUserWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectFolderKeyUserWizardPage)

public:
    explicit SelectFolderKeyUserWizardPage(CreateFolderKeyWizard* parent);
    ~SelectFolderKeyUserWizardPage() override;

    // Every chosen user's item, in list order; each carries its User under UserRecordRole.
    QList<QListWidgetItem*> selectedItems() const;
    SelectUsersWidget* getSelectUsersWidget() const { return m_selectUsersWidget; }

    bool isComplete() const override;
    void cleanupPage() override;

public slots:
    void setMode(int mode);

private:
    void initializeWindow();
    void initializeWidgets(CreateFolderKeyWizard* wizard);

    SelectUsersWidget* m_selectUsersWidget;
};
