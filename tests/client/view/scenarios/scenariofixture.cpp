#include "scenariofixture.h"

#include "gui/window/abstractmainwindow.h"

#include <QAction>
#include <QListWidget>
#include <QTest>
#include <QToolBar>

namespace talvessa::test {

ScenarioFixture::ScenarioFixture()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        m_before << widget;
    m_everyone = store().addGroup("Everyone").group_id();
    // The console fixture's user gets his root message folder too.
    qelt::data::User me = m_user;
    me.set_user_group_id(m_everyone);
    m_user = store().addUser(me, store().accountByNameHash(m_user.user_name())->verifier, true);

    qelt::data::User other;
    other.set_user_first_name("Robert");
    other.set_user_last_name("Smith");
    other.set_user_group_id(m_everyone);
    other.mutable_user_security_descriptor()->set_active(1);
    other = m_server.addUser(OtherName, OtherPassword, other);
    m_other = store().addUser(other, store().accountByNameHash(other.user_name())->verifier, true);
    for (const int id : {m_user.user_id(), m_other.user_id()})
        store().addGroupKey(m_everyone, id);
}

ScenarioFixture::~ScenarioFixture()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> opened;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!m_before.contains(widget) && widget != console() && qobject_cast<AbstractMainWindow*>(widget))
            opened << widget;
    }
    for (const QPointer<QWidget>& widget : opened)
        delete widget.data();
}

void ScenarioFixture::SetUp()
{
    ASSERT_TRUE(logOn());
}

bool ScenarioFixture::switchTo(const char* name, const char* password)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> opened;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!m_before.contains(widget) && widget != console() && qobject_cast<AbstractMainWindow*>(widget))
            opened << widget;
    }
    for (const QPointer<QWidget>& widget : opened)
        delete widget.data();
    return logOn(QString::fromLatin1(name), QString::fromLatin1(password));
}

void ScenarioFixture::activate(QWidget* window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
}

QAction* ScenarioFixture::action(QWidget* window, const char* name)
{
    return window->findChild<QAction*>(QLatin1String(name));
}

void ScenarioFixture::clickTool(QWidget* window, const char* name)
{
    QAction* tool = action(window, name);
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (QWidget* button = bar->widgetForAction(tool); button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no tool button for " << name;
}

QStringList ScenarioFixture::texts(const QListWidget* list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

QListWidgetItem* ScenarioFixture::item(const QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace talvessa::test
