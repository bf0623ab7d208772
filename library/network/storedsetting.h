#pragma once

#include <QList>
#include <QSettings>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// Reads the values the client keeps in its settings store. Every stored value is read through
// read() with the rule it must follow: a value the store does not hold gives the caller's default
// in silence; one that breaks its rule (a text where a number belongs, a number out of range, a
// name the client does not know) is not used either, and gives the default with a refusal that
// names the setting, shows the value as stored and says why, for the window that shows the
// setting to tell the user. Nothing stored is ever taken for another value in silence.
namespace storedsetting {

// A stored value that was not used, in the user's words.
struct Refusal
{
    QString key; // the settings key
    QString name; // what the setting is ("server port")
    QString stored; // the value as stored, as text, bounded in length
    QString why; // what the value must be
};

template <typename T> struct Reading
{
    T value; // the stored value when it follows its rule, else the default
    std::optional<Refusal> refused;
};

// A rule: the value made of what the store holds, or nothing when it breaks the rule.
template <typename T> using Rule = std::function<std::optional<T>(const QVariant& stored)>;

// A stored setting: its key, and what a refusal of its value says.
struct Setting
{
    QString key;
    QString name;
    QString why;
};

// The value as stored, as the user is shown it: a text of at most a line's length.
QString shown(const QVariant& stored);

template <typename T>
Reading<T> read(const QSettings& settings, const Setting& setting, const T& fallback, const Rule<T>& rule)
{
    const QVariant stored = settings.value(setting.key);
    if (!stored.isValid())
        return {fallback, std::nullopt};
    if (std::optional<T> value = rule(stored))
        return {*value, std::nullopt};
    return {fallback, Refusal {setting.key, setting.name, shown(stored), setting.why}};
}

// A whole number, written in decimal digits or stored as a number, from minimum to maximum.
Rule<int> integer(int minimum, int maximum);
// A whole number that the check accepts (one of a few values).
Rule<int> integer(const std::function<bool(int)>& valid);
// true or false, stored as such or written "true" or "false".
Rule<bool> boolean();
// A text the check accepts.
Rule<QString> text(const std::function<bool(const QString&)>& valid);
// A size stored as a size, both sides at least one pixel.
Rule<QSize> size();
// A point stored as a point.
Rule<QPoint> point();

// One line per refusal: the setting, its stored value and why it was not used.
QString tell(const QList<Refusal>& refusals);

} // namespace storedsetting
