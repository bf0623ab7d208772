#pragma once

#include <QList>
#include <QWizardPage>

class QListWidgetItem;
class SelectUsersWidget;

// The base of the create-key wizards' pages on which the owner chooses the users who will each
// receive a copy of the new key, in the embedded user picker: users who already hold a key to
// the document or folder are left out, and the page is complete while at least one user is
// chosen. The concrete page asks the server who holds a key to its document or folder.
class SelectKeyUserWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectKeyUserWizardPage)

public:
    ~SelectKeyUserWizardPage() override;

    // Every chosen user's item, in list order; each carries its User under UserRecordRole.
    QList<QListWidgetItem*> selectedItems() const;
    SelectUsersWidget* getSelectUsersWidget() const { return m_selectUsersWidget; }

    bool isComplete() const override;
    void cleanupPage() override;

public slots:
    void setMode(int mode);

protected:
    // Title and subtitle are the concrete page's own texts.
    SelectKeyUserWizardPage(QWidget* parent, const QString& title, const QString& subTitle);

    // Leaves out the users who hold a key already, then lists the owner's home groups.
    void initializeWidgets(const QList<int>& holders);

private:
    void initializeWindow(const QString& title, const QString& subTitle);

    SelectUsersWidget* m_selectUsersWidget;
};
