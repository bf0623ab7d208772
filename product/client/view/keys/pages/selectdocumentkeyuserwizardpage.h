#pragma once

#include <QList>
#include <QWizardPage>

class CreateDocumentKeyWizard;
class QListWidgetItem;
class SelectUsersWidget;

// The document-key wizard's page on which the owner chooses the users who will each receive a
// copy of the new key, in the embedded user picker. Users who already hold a key to the
// document are never offered; the page is complete while at least one user is chosen.
class SelectDocumentKeyUserWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectDocumentKeyUserWizardPage)

public:
    explicit SelectDocumentKeyUserWizardPage(CreateDocumentKeyWizard* parent);
    ~SelectDocumentKeyUserWizardPage() override;

    // Every chosen user's item, in list order; each carries its User under UserRecordRole.
    QList<QListWidgetItem*> selectedItems() const;
    SelectUsersWidget* getSelectUsersWidget() const { return m_selectUsersWidget; }

    bool isComplete() const override;
    void cleanupPage() override;

public slots:
    void setMode(int mode);

private:
    void initializeWindow();
    void initializeWidgets(CreateDocumentKeyWizard* wizard);

    SelectUsersWidget* m_selectUsersWidget;
};
