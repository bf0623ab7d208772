#pragma once

#include <QListWidget>
#include <QString>

// The list of a document's revisions on the revision page of the key wizards. Each item shows
// a revision's start on the machine's local clock and keeps the start as the server sent it
// under Qt::UserRole. The two properties read the one selected item, or nothing.
class RevisionHistoryListWidget : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RevisionHistoryListWidget)
    Q_PROPERTY(QString revisionDateTime READ revisionDateTime)
    Q_PROPERTY(QString revisionSysStart READ revisionSysStart)

public:
    explicit RevisionHistoryListWidget(QWidget* parent);
    ~RevisionHistoryListWidget() override;

    QString revisionDateTime() const;
    QString revisionSysStart() const;
};
