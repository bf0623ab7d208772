#pragma once

#include "pickerstestsupport.h"
#include "support/settle.h"

#include "gui/window/panenotice.h"

#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace talvessa::test {

// The texts of the list's items, in list order.
QStringList listTexts(const QListWidget* list);

// A click on the item with the text, which toggles its highlight as the user does.
void highlight(QListWidget* list, const QString& text);

// A picker dialog against the loopback server: serve() scripts the server, then the dialog is
// built and shown, and every mode its picker announces is recorded in m_modes.
template <typename Dialog, typename Widget> class PickerFixture : public ServerFixture
{
protected:
    virtual void serve() = 0;

    void SetUp() override
    {
        ServerFixture::SetUp();
        serve();
        m_dialog = std::make_unique<Dialog>(nullptr);
        m_widget = m_dialog->template findChild<Widget*>();
        ASSERT_NE(m_widget, nullptr);
        QObject::connect(m_widget, &Widget::setMode, [this](int mode) { m_modes.push_back(mode); });
        m_dialog->show();
        talvessa::test::settle();
    }

    QListWidget* list(const char* name) const { return child<QListWidget>(m_dialog.get(), name); }
    QPushButton* push(const char* name) const { return child<QPushButton>(m_dialog.get(), name); }
    // Which of Include, Include All, Add, Add All, Remove, Remove All are enabled.
    std::vector<bool> enabledButtons() const
    {
        std::vector<bool> states;
        for (const char* name : {"includePushButton", "includeAllPushButton", "addPushButton",
                 "addAllPushButton", "removePushButton", "removeAllPushButton"})
            states.push_back(push(name)->isEnabled());
        return states;
    }

    // The listing of the list `refused` was refused as not permitted: the list is empty and says
    // why; the list `listed` shows its items and no notice.
    void expectRefusalToldOver(const char* refused, const char* listed, const QStringList& items) const
    {
        EXPECT_EQ(list(refused)->count(), 0);
        EXPECT_EQ(panenotice::text(list(refused)),
            QStringLiteral("This could not be read from the server: You are not allowed to do this."));
        EXPECT_EQ(listTexts(list(listed)), items);
        EXPECT_EQ(panenotice::text(list(listed)), QString());
    }

    // The named controls of the dialog in the order Tab visits them: its focus chain, which
    // follows the order the controls were created in.
    QStringList namedFocusChain() const
    {
        QStringList names;
        for (QWidget* widget = m_dialog->nextInFocusChain(); widget != m_dialog.get();
             widget = widget->nextInFocusChain()) {
            if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
                names.append(widget->objectName());
        }
        return names;
    }

    std::unique_ptr<Dialog> m_dialog;
    Widget* m_widget = nullptr;
    std::vector<int> m_modes;
};

} // namespace talvessa::test
