#pragma once

#include <QWidget>

#include <initializer_list>
#include <vector>

class QCheckBox;

namespace qelt::data {
class Message;
}

// One box of a permissions tab: the permission bit it sets, its name (the object name and the
// translation key of its text), and whether it is ticked when the tab opens, when the message
// becomes read-only and when it stops being read-only.
struct MessagePermissionBox
{
    int bit;
    const char* name;
    bool initial;
    bool readOnly;
    bool writable;
};

// What the two permission tabs of the create-message dialog do alike: a form of boxes, each of
// which sets or clears its permission bit of the message at once, and the read-only switch that
// sets every box to its read-only state and disables them all, or back to its writable state and
// enables them. The tabs differ only in their boxes and the translation context of their texts.
class MessagePermissionsTab : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessagePermissionsTab)

public:
    ~MessagePermissionsTab() override;

public slots:
    void messageReadOnlyStateChanged(int state);

protected:
    MessagePermissionsTab(qelt::data::Message* message, const char* context,
        std::initializer_list<MessagePermissionBox> boxes, QWidget* parent);

    void setPermission(int bit, int state);

private:
    struct Box
    {
        MessagePermissionBox permission;
        QCheckBox* checkBox;
    };

    qelt::data::Message* m_message; // not owned
    std::vector<Box> m_boxes;
};
