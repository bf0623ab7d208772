#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// Edits a list of the folders in which pictures referred to as "pictures:<file name>" are
// looked up. It works on its list widget alone: the opener fills the list before modal::exec() and
// reads it back afterwards. Adding and editing never leave two entries with the same text.
class PictureDirectoriesDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureDirectoriesDialog)

public:
    explicit PictureDirectoriesDialog(QWidget* parent = nullptr);
    ~PictureDirectoriesDialog() override;

    QListWidget* getDirectoryListWidget() const;

public slots:
    void addDirectory();
    void editDirectory();
    void removeDirectory();

private:
    bool contains(const QString& directory) const;

    QListWidget* m_directoryListWidget;
    QPushButton* m_addPushButton;
    QPushButton* m_editPushButton;
    QPushButton* m_removePushButton;
    QPushButton* m_okPushButton;
    QPushButton* m_cancelPushButton;
};
