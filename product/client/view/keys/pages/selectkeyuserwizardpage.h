#pragma once

#include "gui/window/directexchange.h"

#include <QList>
#include <QWizardPage>

class QListWidgetItem;
class SelectUsersWidget;

// The base of the create-key wizards' pages on which the owner chooses the users who will each
// receive a copy of the new key, in the embedded user picker: users who already hold a key to
// the document or folder are left out, and the page is complete while at least one user is
// chosen. The concrete page asks the server who holds a key to its document or folder; until the
// answer came the page offers nobody, and when it could not be read the page says why and stays
// incomplete, for a user it offered might hold a key already. While users are still moving
// between the picker's lists the page is incomplete too, so that what the wizard reads is whole.
class SelectKeyUserWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectKeyUserWizardPage)

public:
    ~SelectKeyUserWizardPage() override;

    // Every chosen user's item, in list order; each carries its User under UserRecordRole.
    QList<QListWidgetItem*> selectedItems() const;
    SelectUsersWidget* getSelectUsersWidget() const { return m_selectUsersWidget; }

    // Whether the users who hold a key already are known: only then does the page offer users.
    bool holdersKnown() const { return m_holdersKnown; }

    bool isComplete() const override;
    void cleanupPage() override;

public slots:
    void setMode(int mode);

protected:
    // Title and subtitle are the concrete page's own texts.
    SelectKeyUserWizardPage(QWidget* parent, const QString& title, const QString& subTitle);

    // Asks who holds a key to the page's document or folder with the concrete page's select
    // (keysOf lists a reply's keys, holderOf names a key's holder) and returns at once; once the
    // answer came the page leaves the holders out and lists the owner's home groups, or says why
    // they are not known.
    template <typename Request, typename KeysOf, typename HolderOf>
    void askHolders(const Request& request, KeysOf keysOf, HolderOf holderOf)
    {
        directexchange::send(request).then(this, [this, keysOf, holderOf](const AnswerTo<Request>& answer) {
            QList<int> holders;
            if (const auto* reply = answer.reply()) {
                for (const auto& key : keysOf(*reply))
                    holders << holderOf(key);
            }
            holdersRead(answer, holders);
        });
    }

private:
    void holdersRead(const Answer& answer, const QList<int>& holders);
    void initializeWindow(const QString& title, const QString& subTitle);

    SelectUsersWidget* m_selectUsersWidget;
    bool m_holdersKnown = false;
};
