#pragma once

#include <QDir>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class QWizard;

namespace talvessa::pictures {

// Writes the pictures of windows into one folder, numbered in the order they are taken. Each
// picture is the window as a desktop would show it: a title bar drawn the way a window manager
// draws one (icon, title elided in the middle when it does not fit, three frame buttons) above
// what the window paints itself, so a dialog too narrow for its title shows it cut; at the
// screen's scale, in its device pixels. Each window pictured is checked under the set-up of the
// run: a text that does not fit its label, button or field, a text under 4.5:1 or an icon under
// 3:1 against what it is drawn on in the picture (a disabled one under 2:1), a window larger
// than the screen, or one whose frame stands partly off the screen is a problem.
class PictureBook
{
public:
    explicit PictureBook(const QString& folder);

    // Saves the window (a top-level widget) as "<nn>-<name>.png".
    void save(const QString& name, QWidget* window);
    // Shows a window or dialog without making it modal, lets it lay itself out and saves it.
    void show(const QString& name, QWidget* window);
    // Saves every page of a wizard that is shown, as "<name>-page<n>": the start page and each
    // one that Next reaches once prepare (called with the wizard and n, after the picture) has
    // filled it in; a page that grew by what prepare filled in again as "<name>-page<n>-filled".
    // Stops at the last page or where Next does not move on.
    void wizardPages(const QString& name, QWizard* wizard,
        const std::function<void(QWizard*, int)>& prepare = std::function<void(QWizard*, int)>());
    // Of a page that offers two choices (unrestricted or restricted hours, no passcode or one):
    // saves it again as "<name>-page<n>-choice2" with the second choice taken, which shows what
    // it asks for, and takes the first choice again.
    void secondChoice(const QString& name, QWizard* wizard, int page);
    // One picture of the desktop's available area with every visible top-level window at its
    // place, the newest on top, to show how windows are placed.
    void desktop(const QString& name);

    // Notes a step that did not go as planned; the run goes on and reports it at the end.
    void problem(const QString& text);

    QStringList written() const { return m_written; }
    QStringList problems() const { return m_problems; }

private:
    QImage picture(QWidget* window) const;
    void check(const QString& file, const QWidget* window);

    QDir m_folder;
    int m_number = 0;
    QStringList m_written;
    QStringList m_problems;
    QList<QPointer<QWidget>> m_shownOrder;
};

// Waits until the client's requests have ended, then processes events for a while so windows lay
// out and paint.
void settle(int milliseconds = 30);

} // namespace talvessa::pictures
