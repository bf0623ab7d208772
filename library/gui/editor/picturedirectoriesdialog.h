#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
class Settings;

// Edits a list of the folders in which pictures referred to as "pictures:<file name>" are
// looked up. It works on its list widget alone: the opener fills the list before modal::exec()
// (listStored) and reads it back afterwards (listedDirectories). Adding and editing never leave
// two entries with the same text; Edit and Remove are offered while an entry is selected.
class PictureDirectoriesDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureDirectoriesDialog)

public:
    explicit PictureDirectoriesDialog(QWidget* parent = nullptr);
    ~PictureDirectoriesDialog() override;

    QListWidget* getDirectoryListWidget() const;
    // Lists the home picture folder, which can be neither selected, edited nor removed, then the
    // stored folders, and says which stored entries it leaves out, as they are stored: OK stores
    // the list without them.
    void listStored(Settings& settings);
    // The folders listed, the home picture folder left out: what OK stores.
    QList<QString> listedDirectories() const;

public slots:
    void addDirectory();
    void editDirectory();
    void removeDirectory();

private:
    bool contains(const QString& directory) const;
    void updateButtons();

    QListWidget* m_directoryListWidget;
    QPushButton* m_addPushButton;
    QPushButton* m_editPushButton;
    QPushButton* m_removePushButton;
    QPushButton* m_okPushButton;
    QPushButton* m_cancelPushButton;
    QLabel* m_notUsedLabel;
    QString m_home;
};
